#pragma once

// Which of its three faces a screen part shows for an asynchronous value: the skeleton before the
// first result, then the data or the error of the latest result, kept while a reload runs.
//
//   switch (asyncViewStateOf(recent)) {
//   case AsyncViewState::skeleton: ...; case AsyncViewState::data: show(*recent.value()); ...
//   case AsyncViewState::error: showError(recent.errorMessage());
//   }

#include "state/async_value.h"

namespace talvine {

enum class AsyncViewState { skeleton, data, error };

template <class T> AsyncViewState asyncViewStateOf(const state::AsyncValue<T>& value)
{
    if (value.hasData())
        return AsyncViewState::data;
    if (value.hasError())
        return AsyncViewState::error;
    // Reloading: an error is kept only when it came after the kept data.
    if (value.carriesError())
        return AsyncViewState::error;
    if (value.hasValue())
        return AsyncViewState::data;
    return AsyncViewState::skeleton;
}

}  // namespace talvine
