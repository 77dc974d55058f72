#include "network/windowinputcommand.h"

namespace {

// Apart from the line's own steps (linechangecommand), which never join these.
constexpr int kWindowInputMergeId = 100;

} // namespace

WindowInputCommand::WindowInputCommand(Apply apply, LineInput input, LineWindowInputs before, LineWindowInputs after,
                                       int stretch)
    : QUndoCommand(lineInputStepName(input)), m_apply(std::move(apply)), m_input(input), m_before(std::move(before)),
      m_after(std::move(after)), m_stretch(stretch)
{
}

void WindowInputCommand::undo()
{
    m_apply(m_before);
}

void WindowInputCommand::redo()
{
    if (m_pushed)
        m_apply(m_after);
    m_pushed = true;
}

int WindowInputCommand::id() const
{
    return kWindowInputMergeId;
}

bool WindowInputCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const WindowInputCommand *>(other);
    if (!next || !lineInputChangesJoin(m_input, next->m_input, next->m_stretch == m_stretch))
        return false;
    m_after = next->m_after;
    // Typed and typed back: no step at all.
    setObsolete(m_before == m_after);
    return true;
}
