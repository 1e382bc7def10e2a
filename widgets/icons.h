#pragma once
// The program's pictures, drawn in code: the program icon, the page buttons' bitmaps and the question
// mark of the confirmation dialogs.

#include <QIcon>
#include <QPixmap>

namespace tessaro::ui {

// The program icon (resource 401).
QIcon ProgramIcon();
// The program icon drawn at `size` pixels square (the installed icon theme's pictures).
QPixmap ProgramPicture(int size);
// The bitmap of a page button by its number (4020-4022, 4030-4034, 4040-4041, 4050-4054); an empty
// pixmap for an unknown number.
QPixmap ButtonBitmap(int bitmapId, int size = 32);
// The question mark at the top left of the confirmation dialogs (resource 4060).
QPixmap QuestionBitmap();

}  // namespace tessaro::ui
