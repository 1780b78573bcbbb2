#pragma once

#include "store/FolderChange.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>

class CompanionStore;
class QAction;

// The window's undo history of folder operations: every change the store announces becomes a step, and
// undoing or redoing a step asks the store to take it back or make it again over the folders as they are
// then. A reset clears it.
class FolderUndoHistory : public QObject
{
    Q_OBJECT

public:
    // Colour changes of one folder that follow each other this closely are one step: the colour panel
    // reports every colour it passes through.
    static constexpr qint64 colorMergeMilliseconds = 1000;

    explicit FolderUndoHistory(CompanionStore& store, QObject* parent = nullptr);

    QUndoStack* undoStack() { return &m_stack; }
    // The step's name in the Edit menu ("Undo Rename").
    static QString actionName(FolderChange::Operation operation);
    // The Edit menu's entries, enabled while there is a step and naming it ("Undo Rename", "Redo Rename").
    QAction* createUndoAction(QObject* parent);
    QAction* createRedoAction(QObject* parent);

private:
    void push(const FolderChange& change);

    QPointer<CompanionStore> m_store;
    QUndoStack m_stack;
    QElapsedTimer m_sinceLastStep;
};
