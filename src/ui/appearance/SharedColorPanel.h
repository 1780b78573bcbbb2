#pragma once

class QColorDialog;

// The one modeless colour chooser of the application, made on first use and kept until the application
// ends: no buttons, no opacity control, and every change of its colour reported as it happens.
QColorDialog* sharedColorPanel();
