// Common value model and drawing of the vertical level meters, drawn in a
// logical 100 x 540 space stretched over the widget.
//
// A meter paints its whole rectangle itself (it is opaque to the window), so
// a level change repaints the meter alone and none of the styled frames and
// faders under it: it keeps a copy of what its window paints beneath it,
// taken from the window's own paint while the meter is not opaque, and draws
// that first. Until it has one, or once anything beneath may have changed,
// the meter is not opaque and the window paints under it as usual. Over the
// copy, only the rows around the covers' ends are drawn at each level; the
// other rows are those of the picture with each bar fully covered or not.
// Meters of one look and size share their layers, the rows drawn over the
// same pixels and the pictures first painted over the same pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class LevelMeter : public QWidget
{
    Q_OBJECT

public:
    struct Bar {
        QRectF rect;      // lit area, full height
        double coverWidth;
    };
    struct Layout {
        int frameRoundness;
        bool segmented;    // label and segment lines
        QRectF labelRect;
        double gradientEnd;
        bool roundedBars;  // bars and covers as rounded rectangles
        QColor coverColor;
        Bar bars[2];
        int barCount;
        double lineSpans[2][2]; // x ranges of the segment lines
        int lineSpanCount;
    };

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    double leftLevel() const { return leftValue; }
    double rightLevel() const { return rightValue; }
    double minLevel() const { return minValue; }
    double maxLevel() const { return maxValue; }
    QString labelText() const { return text; }
    // Whether the meter paints over its own copy of what lies beneath it.
    bool hasBackdrop() const { return backdropValid; }
    // Bytes of drawn rows that the looks in use keep, all together, counted
    // against one budget.
    static qint64 keptRowBytes();

signals:
    void valueLChanged(double);
    void valueRChanged(double);

public slots:
    void setColorBg(QColor color);
    void setColorValue(QColor color);
    void setColorHigh(QColor color);
    void setColorLow(QColor color);
    void setValueDim(int dim);
    void setLeftValue(double value);
    void setRightValue(double value);
    void setMinValue(double value);
    void setMaxValue(double value);
    void setText(QString label);

protected:
    LevelMeter(const Layout& layout, const QColor& background, const QString& label, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame and bar gradient (under the covers) and the segment lines
    // (over them) are drawn once per size and colours.
    void invalidateLayers();
    double litHeight(double value, double fullHeight) const;

    double leftValue = 0;
    double rightValue = 0;
    double minValue = 0;
    double maxValue = 127;
    int labelSize = 38;
    int valueDim = 15;
    QColor colorBg;
    QColor colorValue = Qt::white;
    QColor colorHigh = Qt::red;
    QColor colorMid = QColor(255, 180, 0);
    QColor colorLow = QColor(80, 255, 0);
    QColor colorReadout = QColor(13, 151, 251);
    QColor colorText = QColor(210, 210, 210);
    QString text;

private:
    struct Target;
    // Rows drawn around the covers' ends, by rows and what of each bar's cover
    // reaches them (levels recur, so do these).
    struct Rows {
        int first, end;
        double covers[2];
        quint64 outline; // the covers' outline colour, which follows the colour group
        bool operator==(const Rows& o) const
        {
            return first == o.first && end == o.end && covers[0] == o.covers[0] && covers[1] == o.covers[1]
                && outline == o.outline;
        }
    };
    friend uint qHash(const Rows& rows, uint seed);

    void buildLayers();
    // Stores a clamped level; repaints only when the picture changes.
    void storeLevel(double& level, double value);
    // Frame, bars and label, under the covers.
    void drawBase(QPainter& p);
    void drawCovers(QPainter& p, int full = -1, int leave = 0);
    double coverHeight(int bar) const;
    void buildStates();
    QImage drawnRows(const Rows& rows);
    // What the frame, bars, covers and segment lines depend on: meters with
    // the same look share their layers, and the rows drawn over the same
    // pixels. Empty where the look cannot be told by value.
    QByteArray lookKey() const;
    struct Look;
    // The looks in use, by key: a look lives while a meter draws it.
    static QHash<QByteArray, std::weak_ptr<Look>>& looksInUse();
    QImage rowsOver(const Rows& rows);
    // The covers' outline as painted now, if a single colour tells it.
    bool coverOutline(quint64* colour) const;
    void paintRows(QPainter& p);

    // What lies beneath: dropped (and the meter no longer opaque) whenever it
    // may have changed, taken again from the window's paint or drawn anew.
    void dropBackdrop();
    void keepBackdrop(const QImage& picture);
    void drawBackdrop(const Target& target);
    bool readBackdrop(const Target& target, const QRegion& painted);
    QRect visibleRect() const;
    void watchBeneath();
    bool paintsBeneath(QWidget* widget, const QRegion& region) const;

    Layout layout;
    QPixmap under;
    QPixmap over;
    QFont labelFont;
    bool layersValid = false;
    bool labelPending = false; // a new label waits for the next level update

    QImage backdrop;
    QPoint backdropAt;           // the meter's place in its window
    bool backdropValid = false;
    bool beneathPainted = false; // something under the meter was painted since
    QImage base;                 // backdrop, frame, bars and label
    QString baseText;
    QVector<QImage> states;      // the finished picture, each bar fully covered or not
    std::shared_ptr<Look> look;
    bool baseValid = false;
    QVector<QPointer<QWidget>> watched; // ancestors, and siblings beneath
};
