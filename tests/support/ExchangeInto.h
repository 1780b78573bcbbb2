#pragma once

#include <QByteArray>

// Puts the file at `from` under the name `to` in one step, as a rename does, but leaves the file it
// replaced at `from`, so that a test can look at what it overwrote. The implementation is the system's
// (tests/platform/ExchangeInto.cpp: renameat2 with RENAME_EXCHANGE here; renamex_np with RENAME_SWAP on
// macOS). Both names must exist; false with errno telling why.
bool exchangeInto(const QByteArray& from, const QByteArray& to);
