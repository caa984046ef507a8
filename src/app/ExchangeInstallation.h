#pragma once

class TKController;

// Puts the import and export operations behind the interfaces the application reaches them through: the facade's
// sample-record import, the record export call, the automatic backup's export, the controller's pasteboard
// exchange, and the import of opened files (through the controller's qRF and CSV imports). The objects live for the
// whole run and reach the controller installed last.
void installExchange(TKController& controller);
