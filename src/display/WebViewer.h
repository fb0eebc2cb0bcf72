#pragma once

#include <QWidget>

class QWebEngineView;

namespace orvane {

// The web browser for HTML documents. The web engine is costly to start, so the view inside is
// created only when the first page is shown.
class WebViewer : public QWidget {
    Q_OBJECT
public:
    explicit WebViewer(QWidget* parent = nullptr);
    ~WebViewer() override;

    // Loads and shows a local file.
    void navigate(const QString& path);
    // The engine view, or nullptr while no page was ever shown.
    QWebEngineView* view() const { return view_; }
    // Deletes the engine view; the application object must outlive it.
    void releaseEngine();

private:
    QWebEngineView* view_ = nullptr;
};

}  // namespace orvane
