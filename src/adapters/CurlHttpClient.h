#pragma once
#include "adapters/HttpClient.h"

#include <QString>
#include <mutex>

typedef void CURL;
typedef void CURLM;

namespace etb {

class EventPump;

// HttpClient over libcurl. One handle for the client's life: its in-memory cookie engine
// keeps the cookies the server sets for every later request of this client.
// Certificates are verified against the system's CAs and the extra CA file of the
// environment (ETEBLIGAT_CA_FILE); redirects are never followed; the body is held in memory
// (at most MaxBodyBytes).
//
// A request runs on a worker thread. With an event pump the calling (UI) thread turns the
// event loop meanwhile, so the window repaints and its buttons answer; when a turn throws
// (the silent abort of a closed form) the transfer is abandoned and the exception goes on.
// A request made from a handler during another one waits for the handle, then runs.
class CurlHttpClient : public HttpClient {
public:
    static constexpr long long MaxBodyBytes = 64LL * 1024 * 1024;

    // caFile: an extra CA bundle trusted besides the system's ("" for none). pump: turned
    // while a request runs (nullptr: the caller simply waits).
    explicit CurlHttpClient(const QString& caFile, EventPump* pump = nullptr);
    // With the extra CA file of the environment.
    explicit CurlHttpClient(EventPump* pump = nullptr);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse get(const HttpRequest& request) override;

private:
    struct Job;
    void perform(Job& job);

    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;   // drives the handle; keeps its connections between requests
    std::timed_mutex handleMutex_;   // one transfer on the handle at a time
    QByteArray caFile_;
    EventPump* pump_ = nullptr;
};

} // namespace etb
