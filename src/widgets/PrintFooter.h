#pragma once

#include <QString>

// Printed images carry no page header and this footer, naming the report and the user (drawn single-underlined
// over its whole length by the printing code).
QString pageFooterText(const QString& userName);
