/*
 * A document keeps the list of its views, and each view keeps a pointer back to its document.
 * AddView, RemoveView and both destructors keep the two sides in step, so neither one is left
 * pointing at a deleted object. The document also runs calls that worker threads post to it.
 */
#include "platform/document_base.h"

#include <QFileInfo>

#include "platform/gui_thread_call.h"

#include <algorithm>

DocumentBase::~DocumentBase() {
    for (DocumentView* view : m_views) view->m_document = nullptr;
}

bool DocumentBase::event(QEvent* event) {
    if (RunGuiThreadCall(event)) return true;
    return QObject::event(event);
}

void DocumentBase::SetTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    emit TitleChanged(m_title);
}

void DocumentBase::SetPathName(const QString& path) {
    m_pathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
}

void DocumentBase::AddView(DocumentView* view) {
    // A view belongs to one document at a time, so moving it first takes it off its old document's
    // list.
    if (!view || view->m_document == this) return;
    if (view->m_document) view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void DocumentBase::RemoveView(DocumentView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_document = nullptr;
}

void DocumentBase::UpdateAllViews(DocumentView* sender) {
    // A copy: a view's update may add or remove views.
    const std::vector<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        if (view == sender) continue;
        // A view that an earlier view's update removed, or destroyed (which removes it), is
        // skipped.
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) continue;
        view->OnUpdate(sender);
    }
}

DocumentView::~DocumentView() {
    if (m_document) m_document->RemoveView(this);
}
