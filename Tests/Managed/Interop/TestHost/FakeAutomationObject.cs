using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Ambrel.Tests.Interop.TestHost;

/// <summary>
/// A host automation object made in C# with a hand-made IUnknown/IDispatch vtable. The native block holds
/// the vtable pointer and a GCHandle to this object. Its reference count is observable and it is only
/// freed by <see cref="Dispose"/>.
/// </summary>
internal sealed unsafe class FakeAutomationObject : IDisposable
{
    public const int ExceptionCode = unchecked((int)0x80040201);
    private const int Ok = 0;
    private const int NoInterface = unchecked((int)0x80004002);
    private const int NotImplemented = unchecked((int)0x80004001);
    private const int Failed = unchecked((int)0x80004005);
    private const int MemberNotFound = unchecked((int)0x80020003);
    private const int ParameterNotFound = unchecked((int)0x80020004);
    private const int TypeMismatch = unchecked((int)0x80020005);
    private const int UnknownName = unchecked((int)0x80020006);
    private const int DispException = unchecked((int)0x80020009);
    private const int BadIndex = unchecked((int)0x8002000B);
    private const int BadParameterCount = unchecked((int)0x8002000E);
    private const ushort Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8;
    private const ushort VtI4 = 3, VtBstr = 8, VtDispatch = 9, VtError = 10;

    private static readonly Guid IidUnknown = new("00000000-0000-0000-C000-000000000046");
    private static readonly Guid IidDispatch = new("00020400-0000-0000-C000-000000000046");
    private static readonly IntPtr Vtable = CreateVtable();

    /// <summary>Member DISPIDs; "Item" is the default member.</summary>
    private static readonly Dictionary<string, int> Members = new(StringComparer.OrdinalIgnoreCase)
    {
        ["Item"] = 0, ["Name"] = 1, ["Count"] = 2, ["Add"] = 3, ["Concat"] = 4, ["Fail"] = 5,
        ["FailLater"] = 6, ["Greet"] = 7, ["Child"] = 8, ["TypeOf"] = 9,
    };

    private static readonly Dictionary<string, int> GreetParameters = new(StringComparer.OrdinalIgnoreCase)
    {
        ["name"] = 0, ["greeting"] = 1,
    };

    private readonly IntPtr* block;
    private readonly GCHandle handle;

    public FakeAutomationObject(bool isDispatch = true)
    {
        IsDispatch = isDispatch;
        handle = GCHandle.Alloc(this);
        block = (IntPtr*)NativeMemory.Alloc(2, (nuint)sizeof(IntPtr));
        block[0] = Vtable;
        block[1] = GCHandle.ToIntPtr(handle);
    }

    public bool IsDispatch { get; }
    public IntPtr Pointer => (IntPtr)block;
    /// <summary>Starts at 1: the reference the test holds.</summary>
    public int RefCount { get; private set; } = 1;
    public string Name { get; set; } = "Fake";
    public int Count { get; set; }
    public Dictionary<int, int> Items { get; } = [];
    public IntPtr Child { get; private set; }
    /// <summary>Faults caught inside the entry points (over-release, exceptions), which must not reach native frames.</summary>
    public List<Exception> Faults { get; } = [];

    public void Dispose()
    {
        if (Child != IntPtr.Zero)
            From(Child).Release();
        NativeMemory.Free(block);
        handle.Free();
    }

    private static FakeAutomationObject From(IntPtr self) => (FakeAutomationObject)GCHandle.FromIntPtr(((IntPtr*)self)[1]).Target!;

    private uint AddRef() => (uint)++RefCount;

    private uint Release()
    {
        if (RefCount == 0)
        {
            Faults.Add(new InvalidOperationException("Released more often than referenced."));
            return 0;
        }
        return (uint)--RefCount;
    }

    private int Invoke(int dispId, ushort flags, HostArguments arguments, byte* result, byte* exception, uint* argumentError)
    {
        bool put = (flags & PropertyPut) != 0, get = (flags & PropertyGet) != 0, call = (flags & Method) != 0;
        switch (dispId)
        {
            case 0 when put:
                return ReadI4(arguments, 0, argumentError, out int key) ?? StoreItem(key, arguments.PutValue);
            case 0 when get:
                if (ReadI4(arguments, 0, argumentError, out int index) is int indexError)
                    return indexError;
                if (!Items.TryGetValue(index, out int item))
                    return BadIndex;
                RawVariant.SetI4(result, item);
                return Ok;
            case 1 when put:
                if (arguments.PutValue == null || RawVariant.Vt(arguments.PutValue) != VtBstr)
                    return TypeMismatch;
                Name = RawVariant.Bstr(arguments.PutValue)!;
                return Ok;
            case 1 when get:
                RawVariant.SetBstr(result, Name);
                return Ok;
            case 2 when put:
                if (arguments.PutValue == null || RawVariant.Vt(arguments.PutValue) != VtI4)
                    return TypeMismatch;
                Count = RawVariant.I4(arguments.PutValue);
                return Ok;
            case 2 when get:
                RawVariant.SetI4(result, Count);
                return Ok;
            case 3 when call:
                return Add(arguments, result, argumentError);
            case 4 when call:
                return Concat(arguments, result, argumentError);
            case 5 when call:
                FillException(exception);
                return DispException;
            case 6 when call:
                *(delegate* unmanaged<byte*, int>*)(exception + 48) = &DeferredFillIn;
                return DispException;
            case 7 when call:
                return Greet(arguments, result, argumentError);
            case 8 when (flags & PropertyPutRef) != 0:
                return SetChild(arguments.PutValue);
            case 8 when put:
                return MemberNotFound;
            case 8 when get:
                if (Child != IntPtr.Zero)
                    From(Child).AddRef();
                RawVariant.Set(result, VtDispatch, Child);
                return Ok;
            case 9 when call:
                byte* argument = arguments.At(0);
                if (argument == null)
                    return BadParameterCount;
                RawVariant.SetI4(result, RawVariant.Vt(argument));
                return Ok;
            default:
                return MemberNotFound;
        }
    }

    private int StoreItem(int key, byte* value)
    {
        if (value == null || RawVariant.Vt(value) != VtI4)
            return TypeMismatch;
        Items[key] = RawVariant.I4(value);
        return Ok;
    }

    private static int Add(HostArguments arguments, byte* result, uint* argumentError)
    {
        if (arguments.Count != 2)
            return BadParameterCount;
        if (ReadI4(arguments, 0, argumentError, out int a) is int firstError)
            return firstError;
        if (ReadI4(arguments, 1, argumentError, out int b) is int secondError)
            return secondError;
        RawVariant.SetI4(result, a + b);
        return Ok;
    }

    private static int Concat(HostArguments arguments, byte* result, uint* argumentError)
    {
        if (arguments.Count != 2)
            return BadParameterCount;
        if (ReadBstr(arguments, 0, argumentError, out string a) is int firstError)
            return firstError;
        if (ReadBstr(arguments, 1, argumentError, out string b) is int secondError)
            return secondError;
        RawVariant.SetBstr(result, a + b);
        return Ok;
    }

    /// <summary>Greet(name, [greeting = "Hello"]).</summary>
    private static int Greet(HostArguments arguments, byte* result, uint* argumentError)
    {
        if (arguments.Count is < 1 or > 2)
            return BadParameterCount;
        if (ReadBstr(arguments, 0, argumentError, out string name) is int error)
            return error;
        byte* greetingArgument = arguments.At(1);
        string greeting = "Hello";
        bool omitted = greetingArgument == null
            || (RawVariant.Vt(greetingArgument) == VtError && RawVariant.I4(greetingArgument) == ParameterNotFound);
        if (!omitted && ReadBstr(arguments, 1, argumentError, out greeting) is int greetingError)
            return greetingError;
        RawVariant.SetBstr(result, $"{greeting}, {name}");
        return Ok;
    }

    private int SetChild(byte* value)
    {
        if (value == null || RawVariant.Vt(value) != VtDispatch)
            return TypeMismatch;
        IntPtr child = RawVariant.Pointer(value);
        if (child != IntPtr.Zero)
            From(child).AddRef();
        if (Child != IntPtr.Zero)
            From(Child).Release();
        Child = child;
        return Ok;
    }

    private static int? ReadI4(HostArguments arguments, int position, uint* argumentError, out int value)
    {
        byte* argument = arguments.At(position);
        value = argument == null ? 0 : RawVariant.I4(argument);
        return Check(arguments, argument, position, VtI4, argumentError);
    }

    private static int? ReadBstr(HostArguments arguments, int position, uint* argumentError, out string value)
    {
        byte* argument = arguments.At(position);
        value = argument == null ? "" : RawVariant.Bstr(argument) ?? "";
        return Check(arguments, argument, position, VtBstr, argumentError);
    }

    private static int? Check(HostArguments arguments, byte* argument, int position, ushort vt, uint* argumentError)
    {
        if (argument == null)
            return ParameterNotFound;
        if (RawVariant.Vt(argument) == vt)
            return null;
        *argumentError = (uint)arguments.IndexOf(position);
        return TypeMismatch;
    }

    private static void FillException(byte* exception)
    {
        *(IntPtr*)(exception + 8) = Marshal.StringToBSTR("TestHost");
        *(IntPtr*)(exception + 16) = Marshal.StringToBSTR("Boom from host");
        *(int*)(exception + 56) = ExceptionCode;
    }

    private static IntPtr CreateVtable()
    {
        var slots = (IntPtr*)NativeMemory.Alloc(7, (nuint)sizeof(IntPtr));
        slots[0] = (IntPtr)(delegate* unmanaged<IntPtr, Guid*, IntPtr*, int>)&QueryInterfaceEntry;
        slots[1] = (IntPtr)(delegate* unmanaged<IntPtr, uint>)&AddRefEntry;
        slots[2] = (IntPtr)(delegate* unmanaged<IntPtr, uint>)&ReleaseEntry;
        slots[3] = (IntPtr)(delegate* unmanaged<IntPtr, uint*, int>)&GetTypeInfoCountEntry;
        slots[4] = (IntPtr)(delegate* unmanaged<IntPtr, uint, uint, IntPtr*, int>)&GetTypeInfoEntry;
        slots[5] = (IntPtr)(delegate* unmanaged<IntPtr, Guid*, char**, uint, uint, int*, int>)&GetIDsOfNamesEntry;
        slots[6] = (IntPtr)(delegate* unmanaged<IntPtr, int, Guid*, uint, ushort, byte*, byte*, byte*, uint*, int>)&InvokeEntry;
        return (IntPtr)slots;
    }

    [UnmanagedCallersOnly]
    private static int QueryInterfaceEntry(IntPtr self, Guid* iid, IntPtr* result)
    {
        FakeAutomationObject fake = From(self);
        if (*iid != IidUnknown && !(*iid == IidDispatch && fake.IsDispatch))
        {
            *result = IntPtr.Zero;
            return NoInterface;
        }
        fake.AddRef();
        *result = self;
        return Ok;
    }

    [UnmanagedCallersOnly]
    private static uint AddRefEntry(IntPtr self) => From(self).AddRef();

    [UnmanagedCallersOnly]
    private static uint ReleaseEntry(IntPtr self) => From(self).Release();

    [UnmanagedCallersOnly]
    private static int GetTypeInfoCountEntry(IntPtr self, uint* count)
    {
        *count = 0;
        return Ok;
    }

    [UnmanagedCallersOnly]
    private static int GetTypeInfoEntry(IntPtr self, uint index, uint locale, IntPtr* typeInfo)
    {
        *typeInfo = IntPtr.Zero;
        return NotImplemented;
    }

    [UnmanagedCallersOnly]
    private static int GetIDsOfNamesEntry(IntPtr self, Guid* iid, char** names, uint count, uint locale, int* ids)
    {
        int hr = Ok;
        for (int index = 0; index < count; index++)
        {
            string name = new(names[index]);
            var table = index == 0 ? Members : GreetParameters;
            bool known = table.TryGetValue(name, out ids[index]) && (index == 0 || ids[0] == Members["Greet"]);
            if (!known)
            {
                ids[index] = -1;
                hr = UnknownName;
            }
        }
        return hr;
    }

    [UnmanagedCallersOnly]
    private static int InvokeEntry(IntPtr self, int dispId, Guid* iid, uint locale, ushort flags, byte* dispParams,
        byte* result, byte* exception, uint* argumentError)
    {
        FakeAutomationObject fake = From(self);
        try
        {
            return fake.Invoke(dispId, flags, new HostArguments(dispParams), result, exception, argumentError);
        }
        catch (Exception e)
        {
            fake.Faults.Add(e);
            return Failed;
        }
    }

    [UnmanagedCallersOnly]
    private static int DeferredFillIn(byte* exception)
    {
        FillException(exception);
        *(IntPtr*)(exception + 48) = IntPtr.Zero;
        return Ok;
    }
}
