#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Watches the shared colour panel for the accent colour picker: after start(), every change of the panel's
// colour reaches the callback as colour text, until the next start(), stop() or the observer's end. It does
// not stop when the panel closes.
class ColorPanelObserver : public QObject
{
    Q_OBJECT

public:
    explicit ColorPanelObserver(QObject* parent = nullptr);
    ~ColorPanelObserver() override;

    void start(std::function<void(const QString&)> onColor);
    void stop();
    bool isObserving() const { return m_token.has_value(); }

private:
    std::optional<QMetaObject::Connection> m_token;
};
