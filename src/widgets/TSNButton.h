#pragma once

#include "widgets/ButtonCell.h"

#include <QColor>
#include <QFont>
#include <QPushButton>

#include <memory>
#include <optional>

// A push button whose title can take a font of the application's resources, a colour, an alternate colour and an
// alignment, or a link look with the pointing-hand cursor; its look is drawn by a cell (TSNButtonCell,
// TSNGreyButtonCell), or by the style when it has none. Setting a property alone does not restyle the title:
// configureUI() does, and so does setTitle().
class TSNButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(QColor alternateTitleColor READ alternateTitleColor WRITE setAlternateTitleColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool selected READ selected WRITE setSelected)
    Q_PROPERTY(bool hyperlink READ hyperlink WRITE setHyperlink)

public:
    // A title as it is drawn.
    struct StyledTitle {
        QString text;
        QFont font;
        QColor color;
        Qt::Alignment alignment;
        bool underline = false;
    };

    explicit TSNButton(QWidget* parent = nullptr);
    explicit TSNButton(const QString& title, QWidget* parent = nullptr);
    ~TSNButton() override;

    void setCell(std::unique_ptr<ButtonCell> cell);
    ButtonCell* cell() const { return m_cell.get(); }
    // The cell's image (the style's icon when there is no cell).
    void setImage(const QImage& image);

    // Stores the title and restyles it.
    void setTitle(const QString& title);
    QString title() const { return text(); }

    // Without a font name, nothing changes. Otherwise the title takes the resource font (the button's own when the
    // resources lack it) and the title colour (black when none is set); an alternate colour gives an alternate
    // title; a link is underlined in the palette's highlight colour, whatever the title colour.
    void configureUI();

    // The title as drawn, and the alternate title (pressed or checked); none until configureUI() styled them.
    const std::optional<StyledTitle>& styledTitle() const { return m_title; }
    const std::optional<StyledTitle>& styledAlternateTitle() const { return m_alternateTitle; }

    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name) { m_fontName = name; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color) { m_titleColor = color; }
    QColor alternateTitleColor() const { return m_alternateTitleColor; }
    void setAlternateTitleColor(const QColor& color) { m_alternateTitleColor = color; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Drawn pressed while selected; the cell takes it when it has a selected look.
    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    // A link shows the pointing-hand cursor over the whole button.
    bool hyperlink() const { return m_hyperlink; }
    void setHyperlink(bool hyperlink);

    // The look of the button in a state: the cell's bezel pressed, image and title. Public for tests.
    void paintButton(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StyledTitle styled(const QColor& color, bool underline) const;

    std::unique_ptr<ButtonCell> m_cell;
    QString m_fontName;
    double m_fontSize = 0;
    QColor m_titleColor;
    QColor m_alternateTitleColor;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    bool m_selected = false;
    bool m_hyperlink = false;
    std::optional<StyledTitle> m_title;
    std::optional<StyledTitle> m_alternateTitle;
};
