#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>

// Points HOME, the XDG directories and TMPDIR at a fresh temporary folder for the lifetime of the
// object, so that nothing a test does touches the machine's real home. Restores them afterwards.
class TempHome
{
public:
    // The whole test program keeps the system's TMPDIR, so that each test's own home stays a short path
    // under it that any user may reach (some steps run as "nobody").
    enum class Scope { Test, Program };

    explicit TempHome(Scope scope = Scope::Test);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    // A path inside the temporary home.
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// Spins the event loop until the predicate holds or the timeout passes; returns the predicate's last value.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 10000);

// Writes bytes to a file, creating its parent directories.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
