/*
 * Draws the stored name at row 0, column 0, in the text colours.
 */
#include "views/placeholder_view.h"

#include "shell/document.h"

void CPlaceholderView::Draw(CTextPainter& painter) {
    painter.TextAt(0, 0, m_name, m_pDoc->m_colors.crBackground, m_pDoc->m_colors.crText);
}
