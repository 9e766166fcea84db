/*
 * Maps printer ports 1 and 2 onto CUPS destinations and sends them text jobs. Each public function
 * fetches the destination list afresh and picks the port's entry from it, so no list is kept
 * between calls. A job goes through create, start document, write data and finish in that order;
 * the first failure skips the remaining steps and cancels the job if one was created.
 */
#include "common/print_service.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

namespace {

// The index of the port's destination in dests, or -1.
int PortIndex(cups_dest_t* dests, int count, int port) {
  if (count <= 0 || (port != 1 && port != 2)) return -1;
  int first = 0;
  for (int i = 0; i < count; ++i)
    if (dests[i].is_default) {
      first = i;
      break;
    }
  if (port == 1) return first;
  // Instances (name/instance) are the same printer; the next one is another.
  for (int step = 1; step < count; ++step) {
    // Wraps past the end: with three printers and the default at index 2, port 2 tries index 0,
    // then 1.
    int i = (first + step) % count;
    if (std::strcmp(dests[i].name, dests[first].name) != 0) return i;
  }
  return -1;
}

// Owns the list for one call: pointers from Port() die with it, so names are copied out before it
// goes.
struct DestList {
  cups_dest_t* dests = nullptr;
  int count = 0;
  DestList() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
  ~DestList() { cupsFreeDests(count, dests); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;
  cups_dest_t* Port(int port) {
    int i = PortIndex(dests, count, port);
    return i < 0 ? nullptr : &dests[i];
  }
};

}  // namespace

std::string PrinterDestination(int port) {
  DestList list;
  cups_dest_t* dest = list.Port(port);
  return dest ? dest->name : "";
}

bool PrinterReady(int port) {
  DestList list;
  cups_dest_t* dest = list.Port(port);
  if (!dest) return false;
  // CUPS gives the state as text; a missing state or accepting option counts as not ready.
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  constexpr int kStopped = 5;  // IPP printer-state "stopped"
  if (!state || std::atoi(state) == kStopped) return false;
  return accepting && std::strcmp(accepting, "true") == 0;
}

bool PrintText(int port, const std::string& title, const std::string& text,
               std::string& reason) {
  DestList list;
  cups_dest_t* dest = list.Port(port);
  if (!dest) {
    reason = "Printer not ready";
    return false;
  }
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, title.c_str(), 0, nullptr);
  bool ok = job > 0 &&
            cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, title.c_str(), CUPS_FORMAT_TEXT,
                              1) == HTTP_STATUS_CONTINUE;
  if (ok)
    ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) ==
         HTTP_STATUS_CONTINUE;
  if (job > 0 && ok) ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) == IPP_STATUS_OK;
  if (!ok) {
    // Read before the cancel, whose own request would replace the last error.
    const char* why = cupsLastErrorString();
    reason = why && *why ? why : "Printer not ready";
    if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
  }
  return ok;
}
