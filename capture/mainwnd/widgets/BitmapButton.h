#pragma once
// A picture button: a picture for the normal state and one for the pressed
// state, both rendered from one SVG of the icon set; no text.

#include <QPixmap>
#include <QToolButton>

namespace pell {

class CBitmapButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);
    // Renders the normal and the pressed picture from an SVG file; false when it
    // cannot be read.
    bool SetPictures(const QString& svgFile);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    QString svgFile_;
    QPixmap normal_, pressed_, disabled_;
};

}  // namespace pell
