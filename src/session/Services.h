#pragma once
#include "adapters/HostDatabase.h"
#include "adapters/HttpClient.h"
#include "browser/ReadingView.h"
#include "browser/ViewPictures.h"
#include "dialog/Dialogs.h"
#include "runtime/Waits.h"
#include "session/FormUi.h"
#include "session/Progress.h"

namespace etb {

// The platform pieces a session works with. The application wires the real ones; tests
// wire real browsers with fakes for the rest, or fakes throughout.
struct Services {
    FormUi& ui;
    Dialogs& dialogs;
    ActingView& chrom;                      // Chrom
    ReadingView& web;                       // WebBrowser
    ActingView& portal;                     // chrInteraktifVergiDairesi
    HttpClient& http;                       // our own requests (captcha picture, documents)
    HostDatabase& db;                       // ADOConnection
    Waiter& waiter;
    ProgressDisplay* progress = nullptr;    // a batch's progress while the form is hidden (none: not shown)
    ViewPictures* pictures = nullptr;       // pictures of the views for the evidence of a failed run (none: no pictures)
};

} // namespace etb
