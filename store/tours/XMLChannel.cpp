/*
 * Carries the plain values of one step without checking them; Clone returns a separate copy that
 * the caller must delete.
 */
#include "XMLChannel.h"

XMLChannel::XMLChannel() : id(0), no(-1), subStream(0), timeSpan(0), presetPos(-1) {}

XMLChannel::XMLChannel(int id_, int no_, int subStream_, int timeSpan_, int presetPos_)
    : id(id_), no(no_), subStream(subStream_), timeSpan(timeSpan_), presetPos(presetPos_)
{
}

XMLChannel::~XMLChannel() = default;

XMLChannel* XMLChannel::Clone() const
{
    return new XMLChannel(id, no, subStream, timeSpan, presetPos);
}
