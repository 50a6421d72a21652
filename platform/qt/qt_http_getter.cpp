// A blocking HTTP GET over Qt Network. The URL may carry a password: neither
// it nor Qt's error strings (which quote it) go anywhere but the request.
#include "platform/qt/qt_http_getter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>

#include "platform/line_socket.h"

namespace platform {

namespace {

// What Qt may hold of a reply that has not been read yet.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// QNetworkReply reports an HTTP error status (4xx, 5xx) as a "content" or
// "server" error; those are still complete replies with a body.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

}  // namespace

HttpReply QtHttpGetter::Get(std::string_view url, std::size_t maxBody)
{
    HttpReply result;
    // Qt Network needs an application object and an event loop to run on.
    if (QCoreApplication::instance() == nullptr) return result;
    if (url.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return result;

    QUrl target = QUrl::fromEncoded(QByteArray(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty() ||
        (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        return result;
    }

    QNetworkRequest request(target);
    // A redirect could take the password to another host: the 3xx comes back as it is.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Asking for the plain body keeps the size cap on what arrives, not on a
    // decompressed blow-up of it.
    request.setRawHeader("Accept-Encoding", "identity");

    QByteArray body;
    bool aborted = false;

    const qint64 cap = static_cast<qint64>(std::min<std::size_t>(maxBody, std::numeric_limits<qint64>::max() / 2));

    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request);
    // Qt's network thread otherwise reads on as fast as the bytes come,
    // whatever this thread has taken: a body without a length (chunks, or
    // until the close) would pile up in memory before the cap is seen. With a
    // bounded buffer it waits for each read, so memory stays near the cap.
    reply->setReadBufferSize(std::clamp<qint64>(cap + 1, 1, kReadBufferBytes));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);

    auto stop = [&] {
        if (aborted) return;
        aborted = true;
        reply->abort();
    };
    auto drain = [&] {
        if (aborted) return;
        body.append(reply->readAll());
        if (body.size() > cap) stop();
    };

    QObject::connect(&timer, &QTimer::timeout, &loop, stop);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > cap || total > cap) stop();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!reply->isFinished()) {
        timer.start(std::max(timeoutMs_, 1));
        // Other windows' input waits until the reply is in: the caller is blocked anyway.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    timer.stop();
    drain();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const bool complete = reply->isFinished() && !aborted && status.isValid() &&
                          (error == QNetworkReply::NoError || isHttpStatusError(error));

    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    delete reply;

    if (!complete) return result;
    result.transportOk = true;
    result.status = status.toInt();
    result.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
    return result;
}

}  // namespace platform

// The streaming GET: Qt's network thread reads ahead into a bounded buffer,
// and every wait runs the event loop until a signal or the stall check wakes
// it, so a slow body costs no processor time.
namespace platform {

namespace {

// How far Qt reads ahead of the reads taken.
constexpr qint64 kStreamBufferBytes = 1024 * 1024;

class QtHttpStream final : public HttpStream {
public:
    QtHttpStream(std::string_view url, std::function<void(int)> onState, std::chrono::milliseconds stall)
        : onState_(std::move(onState)), stall_(stall)
    {
        QUrl target =
            QUrl::fromEncoded(QByteArray(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
        if (QCoreApplication::instance() == nullptr || !target.isValid() || target.host().isEmpty() ||
            (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
            startFailed_ = true;
            errorNumber_ = kSocketAborted;
            errorDescription_ = "The address is not an http or https address";
            return;
        }
        QNetworkRequest request(target);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setRawHeader("Accept-Encoding", "identity");
        manager_ = std::make_unique<QNetworkAccessManager>();
        reply_ = manager_->get(request);
        reply_->setReadBufferSize(kStreamBufferBytes);
        lastByte_ = Clock::now();
        QObject::connect(reply_, &QNetworkReply::socketStartedConnecting, reply_, [this] {
            activity();
            reportUpTo(3);
        });
        QObject::connect(reply_, &QNetworkReply::requestSent, reply_, [this] {
            activity();
            reportUpTo(6);
        });
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [this] { activity(); });
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { activity(); });
        QObject::connect(reply_, &QNetworkReply::downloadProgress, reply_, [this](qint64, qint64) { activity(); });
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { activity(); });
        // Wakes the waits so the stall is seen even when nothing happens.
        ticker_.setInterval(static_cast<int>(std::clamp<long long>(stall_.count() / 4, 10, 1000)));
        ticker_.start();
    }

    ~QtHttpStream() override
    {
        ticker_.stop();
        if (reply_ != nullptr) {
            QObject::disconnect(reply_, nullptr, nullptr, nullptr);
            reply_->abort();
            delete reply_;
        }
    }

    Head WaitForHead(const std::function<bool()>& stop) override
    {
        if (startFailed_) return Head::StartFailed;
        reportUpTo(1);
        for (;;) {
            if (headIn()) {
                reportUpTo(8);
                return Head::In;
            }
            if (reply_->isFinished()) return failure();
            if (stop && stop()) return Head::Stopped;
            if (stalled()) return Head::Stalled;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    int ErrorNumber() const override { return errorNumber_; }
    std::string ErrorDescription() const override { return errorDescription_; }

    int Status() const override
    {
        if (reply_ == nullptr) return 0;
        return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    std::string ContentLength() const override
    {
        if (reply_ == nullptr || !reply_->hasRawHeader("Content-Length")) return {};
        const QByteArray value = reply_->rawHeader("Content-Length");
        return std::string(value.constData(), static_cast<std::size_t>(value.size()));
    }

    bool Read(std::size_t want, std::string& out, const std::function<bool()>& stop) override
    {
        out.clear();
        if (reply_ == nullptr || cancelled_) return false;
        // The silence counts from here: bytes left waiting in the buffer
        // while the caller was busy elsewhere are no stall.
        activity();
        const qint64 wanted = static_cast<qint64>(std::min<std::size_t>(want, kStreamBufferBytes));
        for (;;) {
            const qint64 available = reply_->bytesAvailable();
            const bool finished = reply_->isFinished();
            if (available >= wanted || (finished && available > 0) || (stop && stop())) {
                const qint64 take = std::min(available, wanted);
                if (take > 0) {
                    out.resize(static_cast<std::size_t>(take));
                    const qint64 got = reply_->read(out.data(), take);
                    out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
                }
                return true;
            }
            if (finished) {
                // The body is over: cleanly, or cut by a transport failure.
                const QNetworkReply::NetworkError error = reply_->error();
                return error == QNetworkReply::NoError || isHttpStatusError(error);
            }
            if (stalled()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    void Cancel() override
    {
        cancelled_ = true;
        if (reply_ != nullptr) {
            QObject::disconnect(reply_, nullptr, nullptr, nullptr);
            reply_->abort();
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    bool headIn() const { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); }

    void activity() { lastByte_ = Clock::now(); }
    bool stalled() const { return Clock::now() - lastByte_ > stall_; }

    void reportUpTo(int state)
    {
        while (lastState_ < state) {
            ++lastState_;
            if (onState_) onState_(lastState_);
        }
    }

    Head failure()
    {
        switch (reply_->error()) {
        case QNetworkReply::ConnectionRefusedError:
            errorNumber_ = kSocketRefused;
            errorDescription_ = SocketErrorText(kSocketRefused);
            return Head::StartFailed;
        case QNetworkReply::HostNotFoundError:
            errorNumber_ = kSocketHostNotFound;
            errorDescription_ = SocketErrorText(kSocketHostNotFound);
            return Head::StartFailed;
        case QNetworkReply::TimeoutError: errorNumber_ = kSocketTimedOut; break;
        case QNetworkReply::RemoteHostClosedError: errorNumber_ = kSocketReset; break;
        default: errorNumber_ = kSocketAborted; break;
        }
        errorDescription_ = SocketErrorText(errorNumber_);
        return Head::Failed;
    }

    std::function<void(int)> onState_;
    std::chrono::milliseconds stall_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer ticker_;
    Clock::time_point lastByte_{};
    int lastState_ = 0;
    bool startFailed_ = false;
    bool cancelled_ = false;
    int errorNumber_ = 0;
    std::string errorDescription_;
};

}  // namespace

std::unique_ptr<HttpStream> QtHttpGetter::Stream(std::string_view url, std::function<void(int state)> onState)
{
    return std::make_unique<QtHttpStream>(url, std::move(onState), stall_);
}

}  // namespace platform
