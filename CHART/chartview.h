// The EQ chart: one channel's bands and cut filters, drawn from cached
// layers and edited with the mouse.
#pragma once

#include <QColor>
#include <QList>
#include <QVector>
#include <QMetaType>
#include <QPixmap>
#include <QPointF>
#include "fieldhold.h"
#include <QRectF>
#include <QWidget>

class QPainter;

// One edited point: band 0..30, 100 the low-cut handle, 200 the high-cut handle.
struct GEQ_Param {
    float gain = 0.0f;
    float q = 0.0f;
    qint16 freq = 0;
    qint16 index = 0;
};
static_assert(sizeof(GEQ_Param) == 12, "gain, q, then freq and index in one word");
Q_DECLARE_METATYPE(GEQ_Param)

// Cut-filter type 0..9 ("Bypass", "Bworth-12dB", "Bessel-12dB", "Lnkwtz-12dB",
// "Bwoth-24dB", "Bessel-24dB", "Lnkwtz-24dB", three 48 dB types).
using CutFilterType = int;

// The whole curve of one channel.
struct EQ_ChartData {
    static constexpr int MaxBands = 31;
    float freq[MaxBands] = {};
    float gain[MaxBands] = {};
    float q[MaxBands] = {};
    int type[MaxBands] = {};
    float lowCutFreq = 20.0f;
    float highCutFreq = 20000.0f;
    int lowCutType = 0;
    int highCutType = 0;
    int bandCount = -1; // -1: no curve
};
static_assert(sizeof(EQ_ChartData) == 129 * 4, "129 words");
Q_DECLARE_METATYPE(EQ_ChartData)

class Chartview : public QWidget
{
    Q_OBJECT

public:
    enum Point { NoPoint = -1, LowCutPoint = 100, HighCutPoint = 200 };

    explicit Chartview(QWidget* parent = nullptr);

    static int selectedPoint();
    // The record fields a point is a view of: band 0..30 its frequency (Hz),
    // gain (raw, 120 at 0 dB, 0.1 dB steps) and Q (x 10); LowCutPoint and
    // HighCutPoint the cut's frequency (Hz) and filter type. The point shows
    // what the fields show whenever another view steps them or their hold
    // ends. A drag presses the fields it moves while the button is down (a
    // band's marker its frequency and gain, a Q handle its Q, a cut handle its
    // frequency); a move or double-click that changes one stores it and steps
    // it before valueChange, so the field's other views show it. Null keys
    // unbind the point.
    void setPointFields(int point, FieldHold::Key freq, FieldHold::Key gainOrType = {}, FieldHold::Key q = {});
    // The point shows what its fields show (the record took a console report).
    void showPoint(int point);
    // Whether a point of the chart is a view of field.
    bool showsField(FieldHold::Key field) const;
    // While valueChange runs: the point whose fields the chart stepped for it,
    // else NoPoint.
    int steppedPoint() const { return steppedIndex; }
    void setSelectedPoint(int index);
    void setSelectedFreq(float hz);
    void setSelectedGain(float db);
    void setSelectedQ(float q);
    void setBandFreq(int band, int hz);
    // A band's frequency, gain and Q, each unless the drag under way moves it.
    void showBand(int band, int hz, float db, float q);
    void setBandType(int band, int type);
    void setLowCutType(int type);
    void setHighCutType(int type);
    void setCutFreq(int which, int hz);
    // The cut's frequency from the record, whichever point is selected.
    void showCutFreq(int which, int hz);
    // Cut frequency the slider position pos gives, without storing it.
    int cutFreqAtSliderPos(int which, int pos) const;
    int setCutFreqFromSliderPos(int which, int pos);
    int cutFreqToSliderPos(int which);
    // The cut slider's position for a frequency.
    int cutSliderPosOf(int hz) const;
    void setBypass(bool on);
    EQ_ChartData eqData() const;
    // sameCurve: the curve of the record shown already (a drag goes on).
    void setEqData(EQ_ChartData data, bool sameCurve = false);
    void setCutHandlesMovable(bool movable);
    void setHighCutVisible(bool visible);
    void setLowCutVisible(bool visible);
    void setRefreshEnabled(bool on);

    // Level of both cut filters at f.
    float cutFiltersDb(float f) const;
    void applyCutFilterType(int type, int which);

    // Pixel mapping of the current geometry.
    float freqToX(double hz) const;
    float levelToY(double db) const;
    int freqAtX(int x) const;

signals:
    void valueChange(GEQ_Param);
    void RangeChange();
    void selectChang(int);
    void sizeChange();

private slots:
    void timerPaintIcon();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // How the pressed point is dragged; fixed when the button goes down.
    enum class DragMode { None, Band, RightQ, LeftQ, Cut };

    void drawBackground();
    void drawBandArea(QPainter& painter);
    void drawTotalCurve(QPainter& painter);
    void drawBandPoint(QPainter& painter, int band, bool selected, int penWidth);
    void drawArrow(const QPointF& from, const QPointF& to, QPainter& painter);
    void drawCutHandle(QPainter& painter, int which, bool selected, int penWidth);
    void drawPointInfo(QPainter& painter);
    void drawBypassCaption(QPainter& painter);
    void updateLayout();
    // Both ask for the frame to be composed at the next paint; the last
    // request decides how.
    void redrawAll();
    void updateChart();
    void composeAll();
    void composeSelected();
    void composePending();
    void placeBand(int band, double& x, double& y, float& a);
    bool placeCutHandle(int which, double& x, double& y);
    void placeAll();

    void buildTotalCurve();
    void buildBandCurve(int band);
    float bandDb(int band, float f, float A) const;
    void rebuildBandsLayer();
    void composeBandsLayer();
    void redrawAfterChange();
    void forgetHits();
    bool stillHit(int point, DragMode mode, const QPointF& at, int selected) const;
    int takeCandidate(const QPointF& at, DragMode* mode);
    int hitTest(const QPointF& point, DragMode* mode);
    void extendHitRect(const QRectF& rect);
    void addCandidate(int point, DragMode mode, const QRectF& rect);
    void startDrag(DragMode mode);
    void endDrag();
    bool dragStarted() const;
    bool dragUnderWay() const;
    bool dragOwns(int point) const;
    bool dragMovesBand(int band) const;
    bool dragMovesQ(int band) const;
    QVector<FieldHold::Key> movedFields(int point, DragMode mode) const;
    bool stepMoved(int point, DragMode mode);
    void emitStepped(int index, bool stepped);
    void emitPoint(int index);
    bool isBandInUse(int point) const;
    void sliderScale(float& width, float& scale) const;
    float& cutFreqRef(int which);
    int limitCutFreq(int which, double hz) const;

    static int selectedPointIndex;
    static const QColor bandFillColor;
    static const QColor curveColor;

    QPixmap gridLayer;
    QPixmap bandsLayer;
    QPixmap frameLayer;
    int plotBottom = 0;
    int plotRightX = 0;
    int bandFreqMax = 20000, bandFreqMin = 20;
    int highCutMin = 20, highCutMax = 20000;
    int lowCutMax = 20000, lowCutMin = 20;
    bool lowCutVisible = true, highCutVisible = true;
    float rememberedGain[EQ_ChartData::MaxBands] = {};
    float zeroDbY = 0.0f;
    float qAtPress = 0.0f;
    QColor bandColor[EQ_ChartData::MaxBands];
    int pressX = 0, pressY = 0;
    int releaseX = 0, releaseY = 0;
    QRectF markerRect[EQ_ChartData::MaxBands];
    QRectF rightQRect[EQ_ChartData::MaxBands];
    QRectF leftQRect[EQ_ChartData::MaxBands];
    QRectF cutHandleRect[2];
    QRectF hitRect;
    bool dragArmed = false;
    bool buttonDown = false;
    bool bypass = false;
    bool refreshEnabled = true;
    bool cutHandlesMovable = false;
    bool rightQGrabbed = false, leftQGrabbed = false;
    QList<int> candidates;
    QList<DragMode> candidateModes; // how each candidate was hit
    QPointF infoPos;
    int topDb = 12, bottomDb = -24;
    float widgetHeight = -1.0f, widgetWidth = -1.0f;
    float plotX = 0.0f, plotY = 0.0f, plotW = 0.0f, plotH = 0.0f;
    int gridFontSize = 8;
    int dbLabelWidth = 20;
    float marginLeft = 20.0f, marginRight = 10.0f, marginBottom = 15.0f, marginTop = 10.0f;
    float yScale = 0.0f;
    float xScale = 0.0f;
    float lowCutQ[4] = {};
    float highCutQ[4] = {};
    float areaLastX = -1.0f, areaLastY = -1.0f;
    QVector<QPointF> totalCurve;
    QVector<QPointF> bandCurve;
    QVector<QPointF> segment;
    EQ_ChartData eq;

    // What the next paint composes: everything unselected, or the selection.
    enum class Frame { None, All, Selected };
    Frame pendingFrame = Frame::None;
    Frame shownFrame = Frame::None; // how the frame was last asked for
    bool bandsLayerStale = false;

    // The point being dragged, owned by the drag while the left button is down.
    DragMode dragMode = DragMode::None;
    int dragIndex = NoPoint;
    float dragFreq = 0.0f, dragGain = 0.0f;
    QVector<FieldHold::Key> grabbed; // the fields the drag holds
    struct PointFields { FieldHold::Key freq, gain, q; };
    PointFields bandFields[EQ_ChartData::MaxBands];
    struct CutFields { FieldHold::Key freq, type; };
    CutFields cutFields[2];
    int steppedIndex = NoPoint;
};
