#include "platform/PasswordBytes.h"

#include "platform/SecretWipe.h"

#include <utility>

namespace {

QString ownCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

} // namespace

PasswordBytes::PasswordBytes(PasswordBytes&& other) noexcept
    : m_text(std::exchange(other.m_text, QString()))
    , m_held(std::exchange(other.m_held, false))
{
}

PasswordBytes& PasswordBytes::operator=(PasswordBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_text = std::exchange(other.m_text, QString());
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void PasswordBytes::assign(const QString& text)
{
    QString copy = ownCopy(text);
    clear();
    m_text.swap(copy);
    m_held = true;
}

void PasswordBytes::clear()
{
    if (!m_held)
        return;
    SecretWipe::wipe(m_text);
    m_held = false;
    ++m_wipes;
}

QString PasswordBytes::copy() const
{
    return ownCopy(m_text);
}
