#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Reads the relay's HTML reply for its three markers as the bytes arrive. Each piece is scanned together with the
// last bytes of what came before, so a marker cut between two pieces is still found, and the outcome is the one the
// whole reply scanned at once gives: "gibberish" refuses the text (1), else "sent" means the mail went out, else
// "invalid address" refuses the address (0), else nothing recognisable (-1).
class RelayReplyScanner {
public:
    static constexpr int kTransportFailure = -1;
    static constexpr int kAddressInvalid = 0;
    static constexpr int kTextRefused = 1;

    static constexpr const char* kGibberishMarker = "You have submitted a gibberish word";
    static constexpr const char* kSentMarker = "Your message has been sent";
    static constexpr const char* kInvalidAddressMarker = "Email address is invalid";
    // More than the longest marker less one: every marker cut at a piece's end lies whole in the carry and the next.
    static constexpr qsizetype kCarryBytes = 40;
    // How much the relay's reader takes at a time.
    static constexpr qsizetype kChunkBytes = 2048;

    struct Outcome {
        bool sent = false;
        int errorCode = kTransportFailure;
    };

    // Scans the next piece; false once the reply is decided (the text was refused) and nothing more needs reading.
    bool feed(QByteArrayView piece);
    // The outcome of the reply read so far, as at its end.
    Outcome outcome() const;
    // The outcome of a whole reply at once.
    static Outcome scanWhole(QByteArrayView reply);

private:
    QByteArray m_carry;
    bool m_gibberish = false;
    bool m_sent = false;
    bool m_invalidAddress = false;
};
