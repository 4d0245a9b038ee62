// The document side of the document/view pairing: a title, an optional file
// path and the views that show the document. UpdateAllViews is the one
// broadcast a document makes to its views.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class DocumentView;

class DocumentBase : public QObject {
    Q_OBJECT
public:
    DocumentBase() = default;
    ~DocumentBase() override;

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);
    // The file behind the document; setting it makes its file name the title.
    const QString& GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path);

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const std::vector<DocumentView*>& Views() const { return m_views; }

    // Calls OnUpdate of every view but the sender, in the order they were added.
    // GUI thread only.
    void UpdateAllViews(DocumentView* sender = nullptr);

    // Runs the calls that worker threads post to the document (PostToGuiThread).
    bool event(QEvent* event) override;

signals:
    void TitleChanged(const QString& title);

private:
    QString m_title;
    QString m_pathName;
    std::vector<DocumentView*> m_views;
};

// What a view of a document implements.
class DocumentView {
public:
    virtual ~DocumentView();
    virtual void OnUpdate(DocumentView* sender) = 0;
    // The widget that takes the keyboard focus for the view; none by default.
    virtual QWidget* ViewWidget() { return nullptr; }
    DocumentBase* GetDocumentBase() const { return m_document; }

private:
    friend class DocumentBase;
    DocumentBase* m_document = nullptr;
};
