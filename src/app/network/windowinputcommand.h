#pragma once

#include "network/linewindowinputs.h"

#include <QUndoCommand>
#include <functional>

// One step of a line's history that changed the main window's inputs of its
// computation (P, t1, the formula …): those inputs before and after. Undo and
// redo put the controls back; the line is left as it is, and its results
// are current again exactly when the inputs are those they came from.
class WindowInputCommand final : public QUndoCommand
{
public:
    // Sets the window's controls to the inputs.
    using Apply = std::function<void(const LineWindowInputs &inputs)>;

    // `input` is what the user changed (the step is named after it);
    // `stretch` counts the times a field was left: a change joins the step
    // before it when both are of one field typed without leaving it.
    WindowInputCommand(Apply apply, LineInput input, LineWindowInputs before, LineWindowInputs after, int stretch);

    void undo() override;
    // The first redo, on the push, finds the controls as they are after the change.
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    Apply m_apply;
    LineInput m_input;
    LineWindowInputs m_before;
    LineWindowInputs m_after;
    int m_stretch;
    bool m_pushed = false;
};
