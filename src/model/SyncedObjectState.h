#pragma once

// What every category, type and record object shared with the mobile database carries besides its own fields: when
// it last changed (under two published names), whether it is deleted, and whether it came from the server.
class SyncedObjectState {
public:
    double mTimeStamp() const { return m_timeStamp; }
    void setMTimeStamp(double timeStamp) { m_timeStamp = timeStamp; }
    double timeStamp() const { return m_timeStamp; }
    void setTimeStamp(double timeStamp) { m_timeStamp = timeStamp; }
    bool mIsDeleted() const { return m_isDeleted; }
    void setMIsDeleted(bool deleted) { m_isDeleted = deleted; }
    bool mIsFromServer() const { return m_isFromServer; }
    void setMIsFromServer(bool fromServer) { m_isFromServer = fromServer; }

protected:
    double m_timeStamp = 0;
    bool m_isDeleted = false;
    bool m_isFromServer = false;
};
