#include "sync/SyncChannel.h"

SyncChannel::~SyncChannel() = default;
