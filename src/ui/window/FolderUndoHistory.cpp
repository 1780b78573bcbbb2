/*
 * Records each change the store reports as a step on a QUndoStack and replays it through the store
 * on undo and redo. push() receives the change after the store has made it, so the redo that the
 * stack runs on pushing is skipped. Colour changes to one folder that follow each other quickly
 * are merged into a single step. The actions made here take their text from the stack's current
 * step.
 */
#include "ui/window/FolderUndoHistory.h"

#include "base/Localized.h"
#include "store/CompanionStore.h"

#include <QAction>
#include <QUndoCommand>

#include <optional>
#include <utility>

namespace {

constexpr int colorStepID = 1;

// The one folder a change touched, when it touched exactly one that both sides hold.
std::optional<QUuid> onlyChangedFolder(const FolderChange& change)
{
    // Different counts mean folders were added or removed, so no single folder can stand for the
    // change.
    if (change.before.size() != change.after.size())
        return std::nullopt;
    std::optional<QUuid> changed;
    for (qsizetype i = 0; i < change.before.size(); ++i) {
        if (change.before[i] == change.after[i])
            continue;
        // A second difference, or another id at the same position as after a reorder, rules out a
        // single folder.
        if (changed || change.before[i].id != change.after[i].id)
            return std::nullopt;
        changed = change.before[i].id;
    }
    return changed;
}

// One undoable change, holding the folder lists from before and after it. The store is held
// weakly: once it is gone, undo and redo do nothing.
class FolderChangeStep : public QUndoCommand
{
public:
    FolderChangeStep(QPointer<CompanionStore> store, FolderChange change, bool joinsPrevious)
        : QUndoCommand(FolderUndoHistory::actionName(change.operation))
        , m_store(std::move(store))
        , m_change(std::move(change))
        , m_joinsPrevious(joinsPrevious)
    {}

    // The stack offers steps for merging only when their ids are equal and not -1, so only colour
    // changes ever reach mergeWith().
    int id() const override { return m_change.operation == FolderChange::Operation::SetAccentColor ? colorStepID : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const FolderChangeStep*>(other);
        const std::optional<QUuid> folder = onlyChangedFolder(m_change);
        // Both steps must touch the same one folder. A change that altered nothing yields no
        // folder and is not merged either.
        if (!next->m_joinsPrevious || !folder || onlyChangedFolder(next->m_change) != folder)
            return false;
        // Keeps the first step's before and takes the last step's after: red to blue, then blue to
        // green becomes red to green, and one undo returns to red.
        m_change.after = next->m_change.after;
        return true;
    }

    void undo() override
    {
        if (m_store)
            m_store->undoChange(m_change);
    }

    void redo() override
    {
        // Pushed after the store made the change itself.
        if (std::exchange(m_isFirstRedo, false))
            return;
        if (m_store)
            m_store->redoChange(m_change);
    }

private:
    QPointer<CompanionStore> m_store;
    FolderChange m_change;
    bool m_joinsPrevious = false;
    bool m_isFirstRedo = true;
};

} // namespace

FolderUndoHistory::FolderUndoHistory(CompanionStore& store, QObject* parent)
    : QObject(parent)
    , m_store(&store)
{
    connect(&store, &CompanionStore::changeMade, this, &FolderUndoHistory::push);
    // Steps recorded before a reset must not be applied to the folders that follow it.
    connect(&store, &CompanionStore::companionReset, &m_stack, &QUndoStack::clear);
}

QString FolderUndoHistory::actionName(FolderChange::Operation operation)
{
    using Operation = FolderChange::Operation;
    switch (operation) {
    case Operation::AddFolder:
        return Localized::tr("New Dock Folder");
    case Operation::RemoveFolder:
        return Localized::tr("Remove Folder");
    case Operation::MoveFolder:
        return Localized::tr("Move Folder");
    case Operation::EditFolder:
        return Localized::tr("Edit Folder");
    case Operation::Rename:
        return Localized::tr("Rename");
    case Operation::SetAccentColor:
        return Localized::tr("Change Color");
    case Operation::SetIconSymbol:
        return Localized::tr("Change Symbol");
    case Operation::SetCustomIcon:
        return Localized::tr("Change Image");
    case Operation::SetGridColumns:
        return Localized::tr("Change Columns");
    case Operation::AddItems:
        return Localized::tr("Add Items");
    case Operation::RemoveItem:
        return Localized::tr("Remove Item");
    case Operation::MoveItem:
        return Localized::tr("Move Item");
    case Operation::ImportFolders:
        return Localized::tr("Import Folders");
    }
    // Reached only by a value outside the cases above; the empty name makes the actions read plain
    // "Undo" and "Redo".
    return {};
}

// QUndoStack puts a given prefix before the step's name, which a translation cannot reorder: the entry's text
// is set here after the stack's own, as one sentence with the name as its argument.
QAction* FolderUndoHistory::createUndoAction(QObject* parent)
{
    QAction* action = m_stack.createUndoAction(parent);
    const auto name = [action](const QString& step) {
        action->setText(step.isEmpty() ? Localized::tr("Undo") : Localized::tr("Undo %1").arg(step));
    };
    // Slots run in the order they were connected, so this has to follow createUndoAction(), whose
    // own connection sets the prefixed text first. With the action as context, the connection ends
    // when the action is destroyed.
    connect(&m_stack, &QUndoStack::undoTextChanged, action, name);
    // The signal reports only later changes, so the text for the present step is set once by hand.
    name(m_stack.undoText());
    return action;
}

QAction* FolderUndoHistory::createRedoAction(QObject* parent)
{
    QAction* action = m_stack.createRedoAction(parent);
    const auto name = [action](const QString& step) {
        action->setText(step.isEmpty() ? Localized::tr("Redo") : Localized::tr("Redo %1").arg(step));
    };
    connect(&m_stack, &QUndoStack::redoTextChanged, action, name);
    name(m_stack.redoText());
    return action;
}

void FolderUndoHistory::push(const FolderChange& change)
{
    // Measures from the previous change, not from the first of a series, so a long run of colour
    // changes stays one step as long as each gap is below the limit. The very first change finds
    // the timer invalid and joins nothing. Changes of other kinds restart the timer too, but their
    // id keeps them from merging.
    const bool joinsPrevious = m_sinceLastStep.isValid() && m_sinceLastStep.elapsed() < colorMergeMilliseconds;
    m_sinceLastStep.start();
    // The stack takes ownership of the step and may delete it at once after merging it into the
    // one before.
    m_stack.push(new FolderChangeStep(m_store, change, joinsPrevious));
}
