#pragma once

#include <QString>

#include <cstdint>

// How strong a password is, as one number R = (S / 50 + n / 20) / 2: S gives 10 for each kind of character present
// (or class chosen), n is the length. 0 is nothing; 1 and above fills the meter.
namespace PasswordStrength {

// A typed password: 10 each for any letter or digit, a lower-case letter, an upper-case letter (Unicode
// categories), and one of the generator's 32 symbols; n counts UTF-16 units.
float rateTypedPassword(const QString& password);
// The generator's options: 10 for each of the five class bits set (kRandomWord…), n the chosen length.
float rateGeneratorOptions(std::uint16_t flags, int length);
// "Password Strength: Weak" up to 0.25, "Fair" up to 0.5, "Good" up to 0.75, "Excellent" above; localised.
QString labelForRating(float rating);

} // namespace PasswordStrength
