// Published entries for the byte channel's settings (line length, line ends,
// bandwidth), which sockets and serial ports both publish.
#pragma once

#include "platform/classes/publish.h"
#include "platform/net/byte_channel.h"

// Holder is the published class; it derives from TObject and TByteChannel.
template <class Holder, class F>
TPropertyEntry ChannelField(const char* Name, PTypeInfo Type, F TByteChannel::*Field) {
  return TPropertyEntry([=](TPublishedInfo& info) -> TPropInfo& {
    TPropInfo& p = info.Add(Name, Type);
    p.Get = [Field](TObject* o) { return TPropConv<F>::To(static_cast<Holder*>(o)->*Field); };
    p.Set = [Field](TObject* o, const Variant& v) { static_cast<Holder*>(o)->*Field = TPropConv<F>::From(v); };
    return p;
  });
}
