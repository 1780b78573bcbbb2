#pragma once

class CompanionStore;
class QGuiApplication;

// Each time the application becomes the active one, the store checks the update feed (at most hourly).
// The connection ends with the store.
void checkForUpdatesOnActivation(QGuiApplication& application, CompanionStore& store);
