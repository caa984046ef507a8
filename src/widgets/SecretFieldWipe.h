#pragma once

class QLineEdit;

// Emptying a field that held a password so that nothing of it stays behind: its undo history is dropped (QLineEdit's
// clear() can be undone) and, where the field was the text's only holder, the characters are overwritten before the
// memory is given back.
void wipeSecretField(QLineEdit& field);
// The same for two fields that may share one text (a password field and its plain twin).
void wipeSecretFields(QLineEdit& first, QLineEdit& second);
