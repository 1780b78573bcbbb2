/*
 * Ties the application's state signal to the store's update check, with the store as context
 * object so that the captured reference cannot outlive it.
 */
#include "app/UpdateOnActivation.h"

#include "store/CompanionStore.h"

#include <QGuiApplication>

void checkForUpdatesOnActivation(QGuiApplication& application, CompanionStore& store)
{
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &store,
                     [&store](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             store.checkForUpdatesIfNeeded();
                     });
}
