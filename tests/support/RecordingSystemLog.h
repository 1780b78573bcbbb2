#pragma once

#include "platform/SystemLog.h"

#include <QString>
#include <QStringList>

// The system log cannot be read back here, so the tests keep the lines themselves.
class RecordingSystemLog : public SystemLog
{
public:
    void write(const QString& text) override { lines.append(text); }
    QStringList lines;
};
