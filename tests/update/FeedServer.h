#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A small HTTP server on 127.0.0.1 that answers each request with the next canned reply and keeps the
// last one for every request after that.
class FeedServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        enum class Kind {
            Answer,    // an HTTP response with this status and body
            Garbage,   // bytes that are not HTTP at all, then the connection closes
            Truncated, // an HTTP response that promises more body than it sends, then the connection closes
            Drop,      // the connection closes without an answer
            Hold,      // no answer while the server lives
            Endless,   // an HTTP response without a length: the body, then spaces until the client gives up
            Drip,      // an HTTP response that sends its body one byte at a time, slower than any check waits
        };
        Kind kind = Kind::Answer;
        int status = 200;
        QByteArray body;
    };

    static Reply answer(QByteArray body, int status = 200) { return {Reply::Kind::Answer, status, std::move(body)}; }
    static Reply garbage() { return {Reply::Kind::Garbage, 0, {}}; }
    static Reply truncated(QByteArray body) { return {Reply::Kind::Truncated, 200, std::move(body)}; }
    static Reply drop() { return {Reply::Kind::Drop, 0, {}}; }
    static Reply hold() { return {Reply::Kind::Hold, 0, {}}; }
    static Reply endless(QByteArray body) { return {Reply::Kind::Endless, 200, std::move(body)}; }
    static Reply drip(QByteArray body) { return {Reply::Kind::Drip, 200, std::move(body)}; }
    // A feed body offering this build.
    static QByteArray feed(qint64 build, const QByteArray& version = "2.1",
                           const QByteArray& url = "https://example.test/download");

    explicit FeedServer(QObject* parent = nullptr);

    QUrl feedURL() const;
    void setReplies(QList<Reply> replies);
    // Request lines ("GET /path HTTP/1.1") in the order they arrived.
    const QList<QByteArray>& requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    // Connections of held, endless and dripping replies that the client closed before their end.
    int abandonedCount() const { return m_abandoned; }
    // The most the endless reply sends before it closes the connection itself.
    static constexpr qint64 endlessLimit = 64 * 1024 * 1024;

private:
    void serve(class QTcpSocket* socket);
    void countAbandonment(class QTcpSocket* socket);

    QTcpServer m_server;
    QList<Reply> m_replies{answer("{}")};
    QList<QByteArray> m_requests;
    int m_abandoned = 0;
};
