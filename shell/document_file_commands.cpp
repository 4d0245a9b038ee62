/*
 * Routes File Save, Save As and Close to the document of the active machine window. Save turns
 * into Save As when the document has no path. Both paths end in SaveTo, which adds the file to the
 * recent list only after the document reports a successful write.
 */
#include "shell/document_file_commands.h"

#include "shell/child_frame.h"
#include "shell/command_ids.h"
#include "shell/document.h"
#include "shell/main_frame.h"
#include "shell/orvel_app.h"

CDocumentFileCommands::CDocumentFileCommands(CMainFrame& frame, COrvelApp& app) : m_frame(frame), m_app(app) {
    MapCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    MapCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    MapCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

bool CDocumentFileCommands::OnFileSave() {
    CChildFrame* child = m_frame.MDIGetActive();
    // With no machine window open there is nothing to save, so false comes back at once.
    if (!child) return false;
    COrvelDoc& doc = *child->GetDocument();
    if (doc.GetPathName().isEmpty()) return OnFileSaveAs();
    return SaveTo(doc, doc.GetPathName());
}

bool CDocumentFileCommands::OnFileSaveAs() {
    CChildFrame* child = m_frame.MDIGetActive();
    if (!child) return false;
    COrvelDoc& doc = *child->GetDocument();
    const QString suggested = doc.GetPathName().isEmpty() ? doc.GetTitle() : doc.GetPathName();
    const QString path = m_app.PromptFileName(true, suggested);
    if (path.isEmpty()) return false;
    return SaveTo(doc, path);
}

bool CDocumentFileCommands::SaveTo(COrvelDoc& doc, const QString& path) {
    // A failed save returns before the recent list is touched, so a file that was never written
    // never appears there.
    if (!doc.OnSaveDocument(path)) return false;  // the document has said why
    m_app.AddToRecentFileList(doc.GetPathName());
    return true;
}

void CDocumentFileCommands::OnFileClose() {
    // With no active machine window this does nothing.
    if (CChildFrame* child = m_frame.MDIGetActive()) child->close();
}
