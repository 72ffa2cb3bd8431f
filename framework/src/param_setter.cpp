/*
 * Queues the editor's parameter edits as Begin, Value and End records for later delivery to the
 * host, calling the flush-request callback after each one.
 */
#include "framework/param_setter.hpp"

#include <utility>

namespace framework {

ParamSetter::ParamSetter(std::function<void()> request_flush) : request_flush_(std::move(request_flush)) {}

void ParamSetter::begin_set(const Param& param) { queue({ParamEdit::Kind::Begin, param.clap_id(), 0.0}); }

void ParamSetter::set_normalized(Param& param, double normalized) {
    param.set_normalized(normalized);
    // The record holds the stored unmodulated value after clamping, not the raw argument, so 1.3
    // is queued as 1.0.
    queue({ParamEdit::Kind::Value, param.clap_id(), param.unmodulated_normalized()});
}

void ParamSetter::end_set(const Param& param) { queue({ParamEdit::Kind::End, param.clap_id(), 0.0}); }

void ParamSetter::queue(ParamEdit edit) {
    (void)edits_.push(edit);
    if (request_flush_) request_flush_();
}

}  // namespace framework
