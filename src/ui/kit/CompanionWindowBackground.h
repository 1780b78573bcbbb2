#pragma once

class QWidget;

// The background of the main window's root content.
namespace CompanionWindowBackground {

void apply(QWidget* root);

} // namespace CompanionWindowBackground
