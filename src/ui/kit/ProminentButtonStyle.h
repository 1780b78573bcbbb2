#pragma once

class QPushButton;

// The filled, accent-coloured look of a window's main action ("Download", "Open Orvane").
namespace ProminentButtonStyle {

enum class Size { Small, Regular };

void apply(QPushButton* button, Size size = Size::Regular);

} // namespace ProminentButtonStyle
