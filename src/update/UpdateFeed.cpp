#include "update/UpdateFeed.h"

#include <QString>
#include <QUrl>

#include <simdjson.h>
#include <string_view>

namespace {

// The banner hands the URL to the system's URL handler, so a feed must not be able to point it at a
// local file or at another application's custom scheme.
bool isOfferableDownloadURL(const QUrl& url)
{
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

std::optional<UpdateInfo> decodeUpdateFeed(QByteArrayView json)
{
    simdjson::dom::parser parser;
    simdjson::dom::object feed;
    if (parser.parse(json.data(), std::size_t(json.size())).get(feed) != simdjson::SUCCESS)
        return std::nullopt;

    // get_int64 refuses fractions and exponents (they are doubles) and integers beyond the signed range.
    std::int64_t build = 0;
    std::string_view version;
    std::string_view url;
    if (feed["build"].get_int64().get(build) != simdjson::SUCCESS ||
        feed["version"].get_string().get(version) != simdjson::SUCCESS ||
        feed["url"].get_string().get(url) != simdjson::SUCCESS)
        return std::nullopt;

    const QUrl downloadURL(QString::fromUtf8(url.data(), qsizetype(url.size())), QUrl::StrictMode);
    if (!isOfferableDownloadURL(downloadURL))
        return std::nullopt;

    return UpdateInfo{
        .build = build,
        .version = QString::fromUtf8(version.data(), qsizetype(version.size())),
        .downloadURL = downloadURL,
    };
}
