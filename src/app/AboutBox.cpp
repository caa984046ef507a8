#include "app/AboutBox.h"

#include "widgets/Bundle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mAboutBoxWindow"));
    setWindowTitle(tr("About Tessarin Dadi"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    const QImage image = Bundle::imageNamed(QStringLiteral("tessarin-safe"));
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture->setAlignment(Qt::AlignCenter);

    m_name = new QLabel(tr("Tessarin Dadi "), this);
    m_name->setObjectName(QStringLiteral("mAppNameField"));
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(20);
    m_name->setFont(nameFont);

    auto* version = new QLabel(this);
    version->setObjectName(QStringLiteral("versionField"));
    version->hide();

    m_build = new QLabel(QStringLiteral("Linux %1").arg(QCoreApplication::applicationVersion()), this);
    m_build->setObjectName(QStringLiteral("buildDateField"));

    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setDefault(true);
    m_close->setMinimumWidth(88);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 18);
    layout->setSpacing(8);
    layout->addWidget(picture);
    for (QLabel* label : {m_name, version, m_build}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // Wide enough for the name to stand free; the window keeps the size of what it shows.
    m_name->setMinimumWidth(256);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
