#include "adapters/CurlHttpClient.h"

#include "runtime/Environment.h"
#include "runtime/Waits.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <thread>

namespace etb {

namespace {

void globalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How long the UI thread's turn of the event loop may sleep while a transfer runs, and how
// long the worker sleeps between looks at the limits and the abort flag when nothing arrives.
constexpr int kPumpTurnMs = 20;
constexpr int kPollMs = 50;

// The body and when the server last sent anything. (libcurl's own low-speed limit averages
// over several seconds and ends a stalled transfer late; this one counts from the last byte.)
struct Received {
    QByteArray* body = nullptr;
    QElapsedTimer sinceLastByte;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Received*>(user);
    const size_t n = size * count;
    r->sinceLastByte.restart();
    // A server that sends more than announced or no length at all still stops here.
    if (qint64(r->body->size()) + qint64(n) > CurlHttpClient::MaxBodyBytes)
        return 0;
    r->body->append(data, qsizetype(n));
    return n;
}

size_t headerSeen(char*, size_t size, size_t count, void* user) {
    static_cast<Received*>(user)->sinceLastByte.restart();
    return size * count;
}

// The options of one request: a GET of url over HTTP or HTTPS only, redirects not followed,
// no signals, the body's size limit, the certificate and host verified (TLS 1.2 or later,
// the extra CA file besides the system's), any content encoding, and the connect limit.
void setRequestOptions(CURL* curl, const HttpRequest& request, const QByteArray& url, const QByteArray& caFile,
                       char* errorBuffer) {
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(CurlHttpClient::MaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_DEFAULT));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());   // in addition to the system's CAs
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
}

// Where the answer goes: the request's own headers out, the body into received, and every
// header or body byte timing the stall limit.
void setReceiving(CURL* curl, curl_slist* headers, Received& received) {
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &headerSeen);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
}

// The transfer on the multi handle, with the stall and overall limits and the abort looked
// at between turns. The text of why it failed before libcurl finished it ("" when libcurl
// finished it: its result is then in code).
QString transfer(CURLM* multi, CURL* curl, const HttpRequest& request, const Received& received,
                 const std::atomic<bool>& abort, CURLcode& code) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QString failure;
    curl_multi_add_handle(multi, curl);
    for (;;) {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK) {
            failure = QString::fromLatin1(curl_multi_strerror(mc));
            break;
        }
        bool finished = false;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        if (abort) {
            failure = QStringLiteral("İstek yarıda bırakıldı.");
            break;
        }
        if (request.stallMs > 0 && received.sinceLastByte.elapsed() > request.stallMs) {
            failure = QStringLiteral("Sunucudan %1 ms boyunca veri gelmedi.").arg(request.stallMs);
            break;
        }
        if (request.totalMs > 0 && sinceStart.elapsed() > request.totalMs) {
            failure = QStringLiteral("İstek %1 ms içinde tamamlanmadı.").arg(request.totalMs);
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi, curl);
    return failure;
}

// The response after the transfer: its status; on a failed transfer no body and the failure
// (libcurl's own text when the transfer itself did not say why); on a status other than
// success its error, with the redirect's target for a 3xx.
void completeResponse(CURL* curl, HttpResponse& r, QString failure, CURLcode code, const char* errorBuffer) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (!failure.isEmpty() || code != CURLE_OK) {
        r.transferOk = false;
        r.body.clear();
        const QString detail = QString::fromLocal8Bit(errorBuffer).trimmed();
        if (failure.isEmpty())
            failure = detail.isEmpty() ? QString::fromLatin1(curl_easy_strerror(code)) : detail;
        r.error = failure;
        return;
    }
    r.transferOk = true;
    if (!r.success()) {
        r.error = QStringLiteral("HTTP %1").arg(r.status);
        if (r.status >= 300 && r.status < 400) {
            char* location = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                r.error += QStringLiteral(" (yönlendirme: %1)").arg(QString::fromUtf8(location));
        }
    }
}

} // namespace

// One request, shared by the calling thread and the worker that performs it.
struct CurlHttpClient::Job {
    HttpRequest request;
    HttpResponse response;
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
};

CurlHttpClient::CurlHttpClient(const QString& caFile, EventPump* pump)
    : caFile_(caFile.toLocal8Bit()), pump_(pump) {
    globalInitOnce();
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (curl_)
        curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");   // the in-memory cookie engine
}

CurlHttpClient::CurlHttpClient(EventPump* pump) : CurlHttpClient(Environment::get().caFile, pump) {}

CurlHttpClient::~CurlHttpClient() {
    // Every request has joined its worker before get() returned: nothing runs here any more.
    if (multi_)
        curl_multi_cleanup(multi_);
    if (curl_)
        curl_easy_cleanup(curl_);
}

HttpResponse CurlHttpClient::get(const HttpRequest& request) {
    if (!curl_ || !multi_) {
        HttpResponse r;
        r.error = QStringLiteral("HTTP istemcisi başlatılamadı.");
        return r;
    }
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        HttpResponse r;
        r.error = QStringLiteral("Geçersiz adres: %1").arg(request.url.toString());
        return r;
    }

    Job job;
    job.request = request;
    std::thread worker([this, &job] {
        perform(job);
        job.done = true;
    });
    if (pump_) {
        try {
            while (!job.done)
                pump_->pumpOnce(kPumpTurnMs);
        } catch (...) {
            // The form closed (or a turn failed): abandon the transfer, then let it go on.
            job.abort = true;
            curl_multi_wakeup(multi_);
            worker.join();
            throw;
        }
    }
    worker.join();
    return std::move(job.response);
}

void CurlHttpClient::perform(Job& job) {
    // A request made by a handler while another one runs waits here for the handle, unless
    // it is abandoned first.
    while (!handleMutex_.try_lock_for(std::chrono::milliseconds(kPollMs))) {
        if (job.abort)
            return;
    }
    const std::lock_guard<std::timed_mutex> held(handleMutex_, std::adopt_lock);

    const HttpRequest& request = job.request;
    HttpResponse& r = job.response;
    const QByteArray url = request.url.toEncoded();

    // Options of one request are set afresh; the handle keeps only its cookies, the multi
    // handle its connections.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");   // keeps the engine and its cookies on
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& h : request.headers)
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    setRequestOptions(curl_, request, url, caFile_, errorBuffer);
    Received received;
    received.body = &r.body;
    received.sinceLastByte.start();
    setReceiving(curl_, headers, received);

    CURLcode code = CURLE_OK;
    QString failure = transfer(multi_, curl_, request, received, job.abort, code);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    completeResponse(curl_, r, std::move(failure), code, errorBuffer);
}

} // namespace etb
