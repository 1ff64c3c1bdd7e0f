// The sheet on screen: the current drawing painted from the document, zoom, pan, picking a placed
// spring, and the phantom of a placement following the mouse.
#pragma once

#include "sheet_painter.h"

#include <QImage>
#include <QWidget>
#include <optional>
#include <string>

namespace spr::host {

class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);

    // The document shown (not owned; null shows nothing). Call documentChanged after every edit.
    void setDocument(const vapi2d5::Document* document);
    const vapi2d5::Document* document() const { return document_; }
    void documentChanged();

    void fitToSheet();
    // Zooms by `factor` keeping the sheet point under `widgetPoint` where it is.
    void zoomBy(double factor, QPointF widgetPoint);
    double pixelsPerMm() const { return mapping().pixelsPerMm; }
    SheetMapping mapping() const;
    QPointF toWidget(vapi2d5::Point sheet) const { return mapping().toDevice(sheet); }
    vapi2d5::Point toSheet(QPointF widgetPoint) const { return mapping().toSheet(widgetPoint); }

    // The top-level macro whose box holds the sheet point (the smallest such box), 0 when none.
    vlRef macroAt(vapi2d5::Point sheet) const;
    vlRef selectedMacro() const { return selected_; }
    void setSelectedMacro(vlRef macro);

    // Placement: the phantom of the temporary group follows the mouse until a left click places
    // it or Esc / the right button cancels; placementFinished tells which.
    void beginPlacement(vlRef group, double angle);
    bool placing() const { return placing_; }
    vapi2d5::Point phantomAt() const { return phantomAt_; }
    double phantomAngle() const { return phantomAngle_; }
    void turnPhantom(double degrees);
    void cancelPlacement();
    void finishPlacement(vapi2d5::Point at);
    // The picture of the stored drawing as it is painted now.
    const vapi2d5::SheetPicture& picture() const { return picture_; }

signals:
    void cursorMoved(double x, double y);
    void selectionChanged(int macro);
    void macroActivated(int macro);
    void phantomChanged(double x, double y, double angle);
    void placementFinished(bool placed, double x, double y, double angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void movePhantom(vapi2d5::Point at);
    void refreshPhantom();
    // Leaves placement mode and tells where the spring went (`placed`) or that it was cancelled.
    void endPlacement(bool placed, vapi2d5::Point at);
    // The paper and the stored drawing as last painted, kept so that a move of the phantom or a
    // change of the selection does not raster the whole sheet again, and so that an edit that only
    // adds objects rasters only those.
    void paintSheetCache(const SheetMapping& m);
    // Whether the picture of the document, extended by the objects from picturedObjects_ on, is the
    // document as it is now.
    bool extendsPicture() const;

    QImage sheetCache_;
    SheetMapping cacheMapping_;
    bool cacheValid_ = false;
    // How many items of each layer of `picture_` the cache holds; when an edit only appended items,
    // the rest is painted onto it.
    std::vector<std::size_t> cachedItems_;

    const vapi2d5::Document* document_ = nullptr;
    vapi2d5::SheetPicture picture_;
    std::vector<vapi2d5::MacroBox> boxes_;
    // What picture_ and boxes_ were made of: the document at a revision, and how many leading
    // objects they show; the objects after those drew nothing then (a group being placed).
    const vapi2d5::Document* pictured_ = nullptr;
    std::uint64_t picturedRevision_ = 0;
    std::size_t picturedObjects_ = 0;
    std::string picturedSheet_; // vapi2d5::sheetParts then
    double zoom_ = 1.0;         // pixels per mm
    vapi2d5::Point centre_{};   // sheet point at the middle of the widget
    bool fitted_ = false;       // keep the sheet fitted while the widget is resized
    std::optional<QPointF> panFrom_;
    vlRef selected_ = 0;

    bool placing_ = false;
    vlRef phantomGroup_ = 0;
    vapi2d5::Point phantomAt_{};
    double phantomAngle_ = 0.0;
    vapi2d5::SheetPicture phantom_;
    // A left press during placement: where it was; a drag away from it turns the phantom.
    std::optional<QPointF> pressAt_;
    bool turningByDrag_ = false;
};

} // namespace spr::host
