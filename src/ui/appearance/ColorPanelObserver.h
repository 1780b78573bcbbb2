#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <optional>

// Watches the shared colour panel for the accent colour picker: after start(), every change of the panel's
// colour comes out of colorPicked() as colour text, until the next start(), stop() or the observer's end. It
// does not stop when the panel closes.
class ColorPanelObserver : public QObject
{
    Q_OBJECT

public:
    explicit ColorPanelObserver(QObject* parent = nullptr);
    ~ColorPanelObserver() override;

    void start();
    void stop();
    bool isObserving() const { return m_token.has_value(); }

Q_SIGNALS:
    void colorPicked(const QString& hexText);

private:
    std::optional<QMetaObject::Connection> m_token;
};
