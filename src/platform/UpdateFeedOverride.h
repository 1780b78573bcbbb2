#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The update feed may be pointed elsewhere through OVC_UPDATE_FEED_URL, for tests that serve a feed
// themselves. Only a feed on this machine's loopback interface is accepted: the environment must not be
// able to send the program to another host for its update offers.
std::optional<QUrl> updateFeedOverride(const QString& text);
