#pragma once

class QDropEvent;

// Accepts a drop of files without ever asking the source to move them: adding to a folder only refers to
// them, and a file manager deletes the originals of a drop that reports a move.
void acceptFileDrop(QDropEvent& event);
