// CConnectionStatusCommand: reads the status of the connections a client names. The broker
// creates it (count 0) and posts it; the worker executes it once, resolving the items with
// the command's own resolver, and releases it.
#pragma once

#include "commands/client_callbacks.h"
#include "commands/connection_command_base.h"
#include "commands/reply_walk.h"
#include "replies/connection_read_reply.h"
#include "replies/reply_sink_pool.h"
#include "values/cf_variant.h"

namespace HmiGfx {

class CConnectionStatusCommand : public CConnectionCommandBase {
 public:
  // items: an SREF or an array of SREF (copied); a reference is taken on pReplyCB.
  CConnectionStatusCommand(const CFVARIANT& items, IConnectionStatusReadReply* pReplyCB);

  void Execute() override;

  // OnConnectionStatusReadComplete with code and four empty variants, called directly.
  void ReportFailure(CFRESULT code) const;
  // A failure result goes to the client unmapped; a success becomes the status rows.
  void BuildStatusReply(CFRESULT result, const ReplyLists<Hmi::IConnectionValue>& valueLists);
  // The sinks of the requests are taken from pool and given back to it; without one each
  // request makes its own. The pool outlives the command and is used on the worker only.
  void ShareReplyPool(CReplySinkPool<CConectionReadReply>& pool) { replyPool_ = &pool; }
  // The hand-over runs in the worker's kept lambda command (commands/kept_hand_over.h).
  void ShareHandOver(CKeptHandOver& kept) { callback_.UseKeptHandOver(kept); }

 protected:
  ~CConnectionStatusCommand() override;

 private:
  // False when the request ended with a report to the client. reply: the sink the request
  // used, answered once the runtime's answer is in it (its lists are read there, without a copy).
  bool ReadStatus(const DynVar& hostIds, CFRESULT& result, CCfPtr<CConectionReadReply>& reply, bool& answered);
  CCfPtr<CConectionReadReply> TakeReply();
  void GiveBackReply(CCfPtr<CConectionReadReply> reply);

  CCfVariant items_;
  StatusCallbackChannel callback_;
  CReplySinkPool<CConectionReadReply>* replyPool_ = nullptr;
};

}  // namespace HmiGfx
