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
#include <limits>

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
