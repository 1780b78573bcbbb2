#pragma once

#include "app/ActivationRequest.h"
#include "platform/CompanionEnvironment.h"
#include "ui/window/CompanionView.h"

#include <QAction>
#include <QObject>
#include <QPointer>

#include <memory>

class CompanionStore;
class QMainWindow;
class QMessageBox;

// The application: one store for the whole process, and the one main window around the companion view
// with the program's menu commands.
class OrvaneCompanionApp : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 1060;
    static constexpr int minimumHeight = 800;

    // The store of this system's real services.
    explicit OrvaneCompanionApp(QObject* parent = nullptr);
    explicit OrvaneCompanionApp(CompanionEnvironment environment, QObject* parent = nullptr);
    ~OrvaneCompanionApp() override;

    CompanionStore& store() const { return *m_store; }
    QMainWindow& window() const { return *m_window; }
    CompanionView& view() const { return *m_view; }
    QAction* newFolderAction() const { return m_newFolder; }
    QAction* aboutAction() const { return m_about; }
    // The About box while it is open.
    QMessageBox* aboutBox() const { return m_aboutBox; }

    void show();
    // A later start of the program asks for the window.
    void bringToFront(const ActivationRequest& request);
    void showAbout();

private:
    void buildWindow();

    std::unique_ptr<CompanionStore> m_store;
    std::unique_ptr<QMainWindow> m_window;
    QPointer<CompanionView> m_view;
    QPointer<QAction> m_newFolder;
    QPointer<QAction> m_about;
    QPointer<QMessageBox> m_aboutBox;
};
