#include "ui/window/FolderUndoHistory.h"

#include "base/Localized.h"
#include "store/CompanionStore.h"

#include <QUndoCommand>

#include <optional>
#include <utility>

namespace {

constexpr int colorStepID = 1;

// The one folder a change touched, when it touched exactly one that both sides hold.
std::optional<QUuid> onlyChangedFolder(const FolderChange& change)
{
    if (change.before.size() != change.after.size())
        return std::nullopt;
    std::optional<QUuid> changed;
    for (qsizetype i = 0; i < change.before.size(); ++i) {
        if (change.before[i] == change.after[i])
            continue;
        if (changed || change.before[i].id != change.after[i].id)
            return std::nullopt;
        changed = change.before[i].id;
    }
    return changed;
}

class FolderChangeStep : public QUndoCommand
{
public:
    FolderChangeStep(QPointer<CompanionStore> store, FolderChange change, bool joinsPrevious)
        : QUndoCommand(FolderUndoHistory::actionName(change.operation))
        , m_store(std::move(store))
        , m_change(std::move(change))
        , m_joinsPrevious(joinsPrevious)
    {}

    int id() const override { return m_change.operation == FolderChange::Operation::SetAccentColor ? colorStepID : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const FolderChangeStep*>(other);
        const std::optional<QUuid> folder = onlyChangedFolder(m_change);
        if (!next->m_joinsPrevious || !folder || onlyChangedFolder(next->m_change) != folder)
            return false;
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
    connect(&store, &CompanionStore::companionReset, &m_stack, &QUndoStack::clear);
}

QString FolderUndoHistory::actionName(FolderChange::Operation operation)
{
    using Operation = FolderChange::Operation;
    switch (operation) {
    case Operation::AddFolder:
        return localized("New Dock Folder");
    case Operation::RemoveFolder:
        return localized("Remove Folder");
    case Operation::MoveFolder:
        return localized("Move Folder");
    case Operation::EditFolder:
        return localized("Edit Folder");
    case Operation::Rename:
        return localized("Rename");
    case Operation::SetAccentColor:
        return localized("Change Color");
    case Operation::SetIconSymbol:
        return localized("Change Symbol");
    case Operation::SetCustomIcon:
        return localized("Change Image");
    case Operation::SetGridColumns:
        return localized("Change Columns");
    case Operation::AddItems:
        return localized("Add Items");
    case Operation::RemoveItem:
        return localized("Remove Item");
    case Operation::MoveItem:
        return localized("Move Item");
    case Operation::ImportFolders:
        return localized("Import Folders");
    }
    return {};
}

void FolderUndoHistory::push(const FolderChange& change)
{
    const bool joinsPrevious = m_sinceLastStep.isValid() && m_sinceLastStep.elapsed() < colorMergeMilliseconds;
    m_sinceLastStep.start();
    m_stack.push(new FolderChangeStep(m_store, change, joinsPrevious));
}
