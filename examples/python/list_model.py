#!/usr/bin/env python3
"""Lists every table of a model file with its columns and their ODBC datatypes, through the
shared host library and the model lists, and checks one published property set: written to
a buffer and decoded here with struct, its values must equal those of the property walk.

    list_model.py LIBRARY MODEL

LIBRARY is the path of libkelvo_host.so, MODEL a model file. Exit 0 when the model was
listed and the buffer decoded to the walk's values."""
import ctypes
import struct
import sys

Obj = ctypes.c_uint64


def load(path):
    lib = ctypes.CDLL(path)
    signatures = {
        "kvoHostStart": (ctypes.c_int, []),
        "kvoHostOpenModel": (ctypes.c_void_p, [ctypes.c_char_p]),
        "kvoHostCloseModel": (ctypes.c_int, [ctypes.c_void_p]),
        "kvoHostShutdown": (ctypes.c_int, []),
        "kvoApiLastStatus": (ctypes.c_int, []),
        "ApiDiagramItemNew": (Obj, [ctypes.c_void_p]),
        "ApiDiagramItemDelete": (ctypes.c_int, [Obj]),
        "ApiPtrArrayNew": (Obj, []),
        "ApiPtrArrayDelete": (ctypes.c_int, [Obj]),
        "ApiPtrArrayGetSize": (ctypes.c_int32, [Obj]),
        "ApiPtrArrayGetAt": (Obj, [Obj, ctypes.c_int32]),
        "ApiEntityItemGetAttributes": (Obj, [Obj]),
        "API_BuildEntityList": (ctypes.c_int, [Obj, Obj]),
        "API_BuildAttributeList": (ctypes.c_int, [ctypes.c_void_p, Obj, Obj]),
        "API_BuildAttributePropList": (ctypes.c_int, [Obj, Obj, ctypes.c_int]),
        "API_FreeEntityList": (ctypes.c_int, [Obj, Obj]),
        "ApiPropertyListGetFirst": (Obj, [Obj, ctypes.POINTER(ctypes.c_int32)]),
        "ApiPropertyListGetNext": (Obj, [Obj, ctypes.POINTER(ctypes.c_int32)]),
        "ApiPropertyGetFields": (ctypes.c_int, [Obj, ctypes.c_char_p, ctypes.c_size_t,
                                                ctypes.c_char_p, ctypes.c_size_t,
                                                ctypes.POINTER(ctypes.c_int),
                                                ctypes.POINTER(ctypes.c_int32),
                                                ctypes.c_char_p, ctypes.c_size_t,
                                                ctypes.POINTER(ctypes.c_size_t)]),
        "ApiItemGetPublished": (Obj, [Obj]),
        "OlePropertySetGetSize": (ctypes.c_int64, [Obj]),
        "OlePropertySetWriteToBuffer": (ctypes.c_int, [Obj, ctypes.c_void_p, ctypes.c_size_t]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    return lib


def properties(lib, item):
    """The item's properties in walk order: (position, section, key, value)."""
    found = []
    position = ctypes.c_int32(0)
    p = lib.ApiPropertyListGetFirst(item, ctypes.byref(position))
    while p:
        section = ctypes.create_string_buffer(64)
        key = ctypes.create_string_buffer(128)
        kind = ctypes.c_int(0)
        number = ctypes.c_int32(0)
        needed = ctypes.c_size_t(0)
        lib.ApiPropertyGetFields(p, section, 64, key, 128, ctypes.byref(kind),
                                 ctypes.byref(number), None, 0, ctypes.byref(needed))
        text = ctypes.create_string_buffer(needed.value)
        lib.ApiPropertyGetFields(p, None, 0, None, 0, None, None, text, needed.value, None)
        value = text.value.decode("cp1252") if kind.value == ord("S") else number.value
        found.append((position.value, section.value.decode(), key.value.decode(), value))
        p = lib.ApiPropertyListGetNext(item, ctypes.byref(position))
    return found


def decode_set(data):
    """The values of a property set's buffer form: {id: (name, value)} over all sections."""
    order, _format, _version = struct.unpack_from("<HHI", data, 0)
    assert order == 0xFFFE, "byte order"
    (count,) = struct.unpack_from("<I", data, 24)
    values = {}
    for s in range(count):
        (offset,) = struct.unpack_from("<I", data, 28 + 20 * s + 16)
        size, props = struct.unpack_from("<II", data, offset)
        table = [struct.unpack_from("<II", data, offset + 8 + 8 * i) for i in range(props + 1)]
        assert table[0][0] == 0, "the dictionary comes first"
        at = offset + table[0][1]
        (entries,) = struct.unpack_from("<I", data, at)
        at += 4
        names = {}
        for _ in range(entries):
            ident, length = struct.unpack_from("<II", data, at)
            names[ident] = data[at + 8:at + 8 + length - 1].decode("cp1252")
            at += 8 + length
        for ident, value_offset in table[1:]:
            at = offset + value_offset
            (kind,) = struct.unpack_from("<I", data, at)
            if kind == 8:
                (length,) = struct.unpack_from("<I", data, at + 4)
                value = data[at + 8:at + 8 + length - 1].decode("cp1252")
            elif kind == 3:
                (value,) = struct.unpack_from("<i", data, at + 4)
            else:
                raise ValueError("unexpected type %d" % kind)
            values[ident] = (names.get(ident), value)
        assert at <= offset + size
    return values


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    lib = load(sys.argv[1])
    if not lib.kvoHostStart():
        print("the host could not start", file=sys.stderr)
        return 1
    window = lib.kvoHostOpenModel(sys.argv[2].encode())
    if not window:
        print("cannot open the model file %s" % sys.argv[2], file=sys.stderr)
        lib.kvoHostShutdown()
        return 1
    diagram = lib.ApiDiagramItemNew(window)
    entities = lib.ApiPtrArrayNew()
    lib.API_BuildEntityList(diagram, entities)
    checked = None
    for i in range(lib.ApiPtrArrayGetSize(entities)):
        entity = lib.ApiPtrArrayGetAt(entities, i)
        if not entity:
            continue
        table = {k: v for _, s, k, v in properties(lib, entity) if s == "ENT_PROP"}
        attributes = lib.ApiEntityItemGetAttributes(entity)
        lib.API_BuildAttributeList(window, entity, attributes)
        columns = []
        for j in range(lib.ApiPtrArrayGetSize(attributes)):
            attribute = lib.ApiPtrArrayGetAt(attributes, j)
            if not attribute:
                continue
            lib.API_BuildAttributePropList(entity, attribute, 0)
            walk = properties(lib, attribute)
            info = {k: v for _, s, k, v in walk if s == "ATTRIB_INFO"}
            datatype = info.get("AttributeODBCDatatype", "")
            if "AttributeScale" in info:
                datatype += "(%d,%d)" % (info["AttributePrecision"], info["AttributeScale"])
            elif "AttributePrecision" in info:
                datatype += "(%d)" % info["AttributePrecision"]
            columns.append(("%s %s" % (info["PHYSICAL_NAME"], datatype)).strip())
            if checked is None:
                checked = (attribute, walk)
        print("%s: %s" % (table["PHYSICAL_NAME"], ", ".join(columns)))

    status = 0
    if checked is None:
        print("no column to check a published set with", file=sys.stderr)
        status = 1
    else:
        attribute, walk = checked
        published = lib.ApiItemGetPublished(attribute)
        size = lib.OlePropertySetGetSize(published)
        buffer = ctypes.create_string_buffer(size)
        if not lib.OlePropertySetWriteToBuffer(published, buffer, size):
            print("the published set was not written", file=sys.stderr)
            status = 1
        else:
            decoded = decode_set(buffer.raw)
            expected = {position + 3: (key, value) for position, _, key, value in walk}
            if decoded != expected:
                print("the buffer decodes to %r, the walk gives %r" % (decoded, expected),
                      file=sys.stderr)
                status = 1
            else:
                print("a published set of %d bytes decodes to the walk's %d values"
                      % (size, len(expected)))
    lib.API_FreeEntityList(entities, 0)
    lib.ApiPtrArrayDelete(entities)
    lib.ApiDiagramItemDelete(diagram)
    lib.kvoHostCloseModel(window)
    lib.kvoHostShutdown()
    return status


if __name__ == "__main__":
    sys.exit(main())
