#pragma once
// The small window of the two-sided ID card capture: it lies over the top-right
// corner of the preview's picture, lets the live picture show through, shows the
// front once it is taken while the back is being framed, and offers to cancel the
// pair. The front is drawn stretched into the frame of box 1105.

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace pell {

class CPicture;
class CUIConfig;

class Dialog_CardCapture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 250;
    // Constant opacity over the live picture, of 255.
    static constexpr int kOpacity = 130;

    Dialog_CardCapture(const CUIConfig& texts, QWidget* parent);

    // A new pair: no picture, the hint to lay the front down.
    void Begin();
    // The front as taken: drawn into box 1105; box 1106 asks for the back.
    void ShowFront(const CPicture& front);
    // Places the window with its top-right corner on `topRight` (parent coordinates).
    void PlaceTopRightAt(QPoint topRight);

signals:
    // The operator gave up the pair.
    void Cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CUIConfig& texts_;
    QLabel* frontBox_ = nullptr;  // 1105: the frame the front is drawn into (hidden)
    QLabel* hint_ = nullptr;      // 1106
    QPushButton* cancel_ = nullptr;
    QImage front_;
};

}  // namespace pell
