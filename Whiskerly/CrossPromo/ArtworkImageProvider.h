#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

#include <optional>

class HttpClient;
class QQmlEngine;

// Artwork pictures by URL for QML images, fetched through the app's HttpClient (so they take the
// same TLS and redirect rules as every other request) and decoded off the main thread, scaled to
// the image's source size.
class ArtworkImageProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char* providerId = "artwork";

    explicit ArtworkImageProvider(HttpClient* http) : m_http(http) {}
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // The QML image source for an artwork text, empty when the text is no URL (nothing to load).
    static QUrl source(const QString& artworkString);
    // The artwork URL back from a source's id.
    static std::optional<QUrl> urlOf(const QString& id);

    // Adds the provider to an engine before it loads the window.
    static void install(QQmlEngine& engine, HttpClient* http);

    // Responses made and not yet deleted by the image reader, for tests.
    static int responsesAlive();

private:
    HttpClient* m_http;
};
