#pragma once

struct ActivationRequest;
class QWidget;

namespace WindowActivation {

// Brings a top-level window to the front for a later start of the program: restored if minimised, raised
// and given the keyboard, with the launch's startup id or activation token passed on, so that a window
// manager with focus-stealing prevention takes it for the user's own request; the launch feedback of that
// start (a busy cursor, say) ends with it.
void bringToFront(QWidget& window, const ActivationRequest& request);

} // namespace WindowActivation
