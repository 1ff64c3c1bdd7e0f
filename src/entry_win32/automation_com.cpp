// The automation calls of host/vapi5.h over the Windows host's object: CreateVeldarObject of the
// host's vAPI5.dll gives a COM IDispatch, and each call is IDispatch::Invoke with the dispatch
// number. vAPI5.dll is looked for only when a 3D build asks for the application, so that the module
// imports nothing of the host but its 2D interface.
#include "host/vapi5.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

IDispatch* dispatch(VeldarObject* object) {
    return reinterpret_cast<IDispatch*>(object);
}

VeldarObject* veldar(IDispatch* object) {
    return reinterpret_cast<VeldarObject*>(object);
}

char* copyText(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

std::string utf8(const wchar_t* wide) {
    if (wide == nullptr) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 1U, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string describeError(HRESULT hr, EXCEPINFO& exception) {
    if (exception.pfnDeferredFillIn != nullptr) {
        exception.pfnDeferredFillIn(&exception);
    }
    std::string text = utf8(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (text.empty()) {
        char code[64];
        std::snprintf(code, sizeof code, "host call failed (0x%08lX)", static_cast<unsigned long>(hr));
        text = code;
    }
    return text;
}

// An argument as the host's IDispatch takes it. Objects are lent for the call (no reference
// added), texts are copied into strings the call owns.
VARIANT toVariant(const VeldarValue& value) {
    VARIANT v;
    VariantInit(&v);
    switch (value.kind) {
    case VELDAR_BOOL:
        v.vt = VT_BOOL;
        v.boolVal = value.v.boolean != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VELDAR_I16:
        v.vt = VT_I2;
        v.iVal = value.v.i16;
        break;
    case VELDAR_I32:
        v.vt = VT_I4;
        v.lVal = value.v.i32;
        break;
    case VELDAR_F64:
        v.vt = VT_R8;
        v.dblVal = value.v.f64;
        break;
    case VELDAR_TEXT:
        // A null text is the empty string, as a null BSTR is.
        v.vt = VT_BSTR;
        v.bstrVal = value.v.text != nullptr ? SysAllocString(reinterpret_cast<const OLECHAR*>(value.v.text))
                                            : nullptr;
        break;
    case VELDAR_OBJECT:
        v.vt = VT_DISPATCH;
        v.pdispVal = dispatch(value.v.object);
        break;
    default:
        break;
    }
    return v;
}

// The result: an object's reference and a text pass to the caller, everything else is converted.
VeldarValue fromVariant(VARIANT& v) {
    VeldarValue value{};
    value.kind = VELDAR_EMPTY;
    switch (v.vt) {
    case VT_BOOL:
        value.kind = VELDAR_BOOL;
        value.v.boolean = v.boolVal != VARIANT_FALSE ? 1 : 0;
        break;
    case VT_I2:
        value.kind = VELDAR_I16;
        value.v.i16 = v.iVal;
        break;
    case VT_I4:
        value.kind = VELDAR_I32;
        value.v.i32 = v.lVal;
        break;
    case VT_R8:
        value.kind = VELDAR_F64;
        value.v.f64 = v.dblVal;
        break;
    case VT_BSTR:
        value.kind = VELDAR_TEXT;
        value.v.text = reinterpret_cast<const uint16_t*>(v.bstrVal);
        VariantInit(&v);
        break;
    case VT_DISPATCH:
        value.kind = v.pdispVal != nullptr ? VELDAR_OBJECT : VELDAR_EMPTY;
        value.v.object = veldar(v.pdispVal);
        VariantInit(&v);
        break;
    default:
        VariantClear(&v);
        break;
    }
    return value;
}

} // namespace

extern "C" {

VeldarObject* CreateVeldarObject(void) {
    using Create = IDispatch*(__stdcall*)();
    HMODULE library = GetModuleHandleW(L"vAPI5.dll");
    if (library == nullptr) {
        // Kept loaded for the process: the objects it hands out live in it.
        library = LoadLibraryW(L"vAPI5.dll");
    }
    if (library == nullptr) {
        return nullptr;
    }
    const auto create =
        reinterpret_cast<Create>(reinterpret_cast<void (*)()>(GetProcAddress(library, "CreateVeldarObject")));
    return create != nullptr ? veldar(create()) : nullptr;
}

void VeldarAddRef(VeldarObject* object) {
    if (object != nullptr) {
        dispatch(object)->AddRef();
    }
}

void VeldarRelease(VeldarObject* object) {
    if (object != nullptr) {
        dispatch(object)->Release();
    }
}

int32_t VeldarInvoke(VeldarObject* object, int32_t dispid, int32_t call, const VeldarValue* args,
                     int32_t argCount, VeldarValue* result, char** errorText) {
    *result = VeldarValue{};
    result->kind = VELDAR_EMPTY;
    if (errorText != nullptr) {
        *errorText = nullptr;
    }
    if (object == nullptr || argCount < 0) {
        if (errorText != nullptr) {
            *errorText = copyText("host call on no object");
        }
        return 1;
    }
    // IDispatch takes its arguments last first.
    std::vector<VARIANT> arguments(static_cast<std::size_t>(argCount));
    for (int32_t i = 0; i < argCount; ++i) {
        arguments[static_cast<std::size_t>(argCount - 1 - i)] = toVariant(args[i]);
    }
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    params.rgvarg = arguments.data();
    params.cArgs = static_cast<UINT>(argCount);
    const bool put = call == VELDAR_PROPERTY_PUT;
    if (put) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const IID noInterface{};
    const HRESULT hr = dispatch(object)->Invoke(dispid, noInterface, LOCALE_USER_DEFAULT,
                                                put ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD, &params,
                                                put ? nullptr : &answer, &exception, &badArgument);
    for (VARIANT& argument : arguments) {
        if (argument.vt == VT_BSTR) {
            SysFreeString(argument.bstrVal);
        }
    }
    if (FAILED(hr)) {
        VariantClear(&answer);
        const std::string text = describeError(hr, exception);
        if (errorText != nullptr) {
            *errorText = copyText(text);
        }
        return 1;
    }
    *result = fromVariant(answer);
    return 0;
}

void VeldarClearValue(VeldarValue* value) {
    if (value == nullptr) {
        return;
    }
    if (value->kind == VELDAR_OBJECT) {
        VeldarRelease(value->v.object);
    } else if (value->kind == VELDAR_TEXT) {
        SysFreeString(reinterpret_cast<BSTR>(const_cast<uint16_t*>(value->v.text)));
    }
    *value = VeldarValue{};
    value->kind = VELDAR_EMPTY;
}

void VeldarFreeText(char* text) {
    std::free(text);
}

} // extern "C"
